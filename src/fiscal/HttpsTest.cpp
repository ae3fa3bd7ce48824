/*
 * Runs an HTTPS probe without a client certificate. httpsTestAddress gives the target from the
 * settings file, httpsTestRequest gives a fixed SOAP body, and runHttpsTest posts the body to the
 * target using only the component's connection settings.
 */
#include "fiscal/HttpsTest.h"

#include "dfe/DfeComponent.h"
#include "dfe/WsTransport.h"
#include "settings/IniFile.h"

namespace kq::fiscal {

QString httpsTestAddress(const settings::IniFile& ini) {
    // Trimming keeps stray blanks typed in the settings file out of the URL.
    return ini.readString(QStringLiteral("CTe"), QStringLiteral("URLTesteHTTPS"), QString::fromLatin1(kDefaultHttpsTestAddress))
        .trimmed();
}

QByteArray httpsTestRequest() {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
           "xmlns:cli=\"http://cliente.bean.master.sigep.bsb.correios.com.br/\"><soap:Body><cli:consultaCEP>"
           "<cep>01001000</cep></cli:consultaCEP></soap:Body></soap:Envelope>";
}

QByteArray runHttpsTest(const dfe::DfeComponent& component, const QString& address) {
    const dfe::WsSettings settings = component.wsSettings();
    // A default-constructed Certificate gives a transport of its own with no client certificate.
    dfe::WsTransport transport(settings, dfe::Certificate());
    return transport.post(address, QString(), httpsTestRequest()).response;
}

}  // namespace kq::fiscal

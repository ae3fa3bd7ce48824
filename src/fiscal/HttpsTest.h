#pragma once

#include <QByteArray>
#include <QString>

namespace kq::settings {
class IniFile;
}

namespace kq::dfe {
class DfeComponent;
}

namespace kq::fiscal {

// "HTTPS sem Certificado" of the CT-e window: one fixed SOAP request asking a postal-code service for one
// postal code, posted over HTTPS without the client certificate.

// The service's address: key "URLTesteHTTPS" of section "CTe" in the program settings file, or the
// default below when the key is absent.
QString httpsTestAddress(const settings::IniFile& ini);
inline constexpr const char* kDefaultHttpsTestAddress =
    "https://apps.correios.com.br/SigepMasterJPA/AtendeClienteService/AtendeCliente";

// The fixed request: consultaCEP for the postal code 01001-000.
QByteArray httpsTestRequest();

// Posts the request with the component's connection settings (roots, timeout, proxy) and no client
// certificate; the component's own client, and its certificate, are not touched. Answers the raw response.
// Throws kq::Error when the service cannot be reached or answers an HTTP error.
QByteArray runHttpsTest(const dfe::DfeComponent& component, const QString& address);

}  // namespace kq::fiscal

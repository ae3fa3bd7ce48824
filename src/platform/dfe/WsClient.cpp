/*
 * Runs one authority web-service call from message to answer element. call reports progress and
 * delegates to send. send picks the endpoint, checks the schema, builds the SOAP envelope
 * (compressed when the service asks for it), posts it through WsTransport with the lazily loaded
 * certificate, saves the exchange and extracts the answer. The certificate and the last exchange
 * stay cached on the client between calls.
 */
#include "dfe/WsClient.h"

#include "base/Error.h"
#include "dfe/CertStore.h"
#include "dfe/SchemaValidator.h"
#include "dfe/SoapEnvelope.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace kq::dfe {

// The endpoint table is kept by reference, so the table passed in must outlive the client.
WsClient::WsClient(WsSettings settings, const EndpointTable& endpoints, WsLog log)
    : settings_(std::move(settings)), endpoints_(endpoints), log_(std::move(log)) {}

void WsClient::log(const QString& line) const {
    if (log_) log_(line);
}

const Certificate& WsClient::certificate() {
    // The certificate is cached once loaded. A file setting takes precedence over a serial number.
    // A load that throws leaves the cache null, so the next call tries again.
    if (!certificate_.isNull()) return certificate_;
    if (!settings_.certificateFile.trimmed().isEmpty()) {
        certificate_ = Certificate::fromPkcs12File(settings_.certificateFile.trimmed(), settings_.certificatePassword);
    } else if (!settings_.certificateSerial.trimmed().isEmpty()) {
        const CertStore store(settings_.certificateFolder.isEmpty() ? CertStore::defaultFolder()
                                                                     : settings_.certificateFolder);
        certificate_ = store.find(settings_.certificateSerial.trimmed(), settings_.certificatePassword);
    } else {
        throw Error(QStringLiteral("Nenhum certificado configurado: escolha um arquivo de certificado (.pfx) ou um número de série e salve as configurações."));
    }
    const CertFacts& facts = certificate_.facts();
    log(QStringLiteral("Certificado %1 (%2, CNPJ %3), válido até %4")
            .arg(facts.serialNumber, facts.companyName, facts.cnpj.isEmpty() ? QStringLiteral("-") : facts.cnpj,
                 facts.validUntil.toString(QStringLiteral("dd/MM/yyyy"))));
    return certificate_;
}

void WsClient::checkSchema(const QByteArray& message, const QString& schemaFile) const {
    if (!settings_.validateSchema || schemaFile.isEmpty()) return;
    const QList<SchemaError> errors = SchemaValidator(settings_.schemaFolder, schemaFile).validate(message);
    if (errors.isEmpty()) return;
    QStringList lines;
    for (const SchemaError& error : errors) lines << formatSchemaError(settings_.alertFormat, error, schemaFile);
    log(QStringLiteral("Schema %1: %2 erro(s)").arg(schemaFile).arg(errors.size()));
    throw Error(QStringLiteral("A mensagem não confere com o schema %1:\n%2").arg(schemaFile, lines.join(QLatin1Char('\n'))));
}

WsStatus WsClient::statusOf(const WsService& service) {
    // The kind of work is chosen by comparing names with the status and event services of the same
    // document kind; every other service counts as Sending.
    if (service.name == services::status(service.doc).name) return WsStatus::ServiceStatus;
    if (service.name == services::event(service.doc).name) return WsStatus::Event;
    return WsStatus::Sending;
}

WsCall WsClient::call(const WsService& service, const QByteArray& message, const QString& schemaFile,
                      const QString& state) {
    if (!statusHandler_) return send(service, message, schemaFile, state);
    // Idle also when the call throws; a handler that throws itself must not hide the call's own error.
    struct IdleAtEnd {
        WsStatusHandler handler;
        ~IdleAtEnd() {
            try {
                handler(WsStatus::Idle);
            } catch (...) {
            }
        }
    };
    statusHandler_(statusOf(service));
    // The guard holds its own copy of the handler and is built after the start status was
    // reported. Its destructor therefore sends Idle both on a normal return and when send throws.
    const IdleAtEnd idle{statusHandler_};
    return send(service, message, schemaFile, state);
}

WsCall WsClient::send(const WsService& service, const QByteArray& message, const QString& schemaFile,
                              const QString& state) {
    const QString uf = state.isEmpty() ? settings_.state : state;
    WsCall result;
    result.endpoint = endpoints_.find(service.doc, service.name, uf, settings_.environment);
    // The schema check runs before the certificate is loaded or anything is posted, so an invalid
    // message fails without network traffic.
    checkSchema(message, schemaFile);

    SoapMessage soap;
    soap.wsdlNamespace = result.endpoint.wsdlNamespace;
    soap.dataElement = service.dataElement;
    soap.body = service.gzipBody ? soapGzipBase64(message) : message;
    soap.headerElement = service.headerElement;
    soap.stateCode = endpoints_.stateCode(uf);
    soap.dataVersion = service.dataVersion;

    WsTransport transport(settings_, certificate(), log_);
    try {
        result.exchange = transport.post(result.endpoint.url, result.endpoint.soapAction(), soapEnvelope(soap));
    } catch (const Error&) {
        // On a transport failure, the transport's partial exchange is kept and saved before the
        // error propagates. It holds at least the request.
        lastExchange_ = transport.lastExchange();
        saveExchange(service, lastExchange_);
        throw;
    }
    lastExchange_ = result.exchange;
    saveExchange(service, result.exchange);
    // The exchange is saved before the answer is extracted, so a SOAP Fault or a missing answer
    // still leaves the raw response in lastExchange and on disk.
    result.answer = soapAnswer(result.exchange.response, service.answerNames);
    return result;
}

void WsClient::saveExchange(const WsService& service, const WsExchange& exchange) const {
    if (!settings_.saveSoap || settings_.saveFolder.isEmpty()) return;
    QDir dir(settings_.saveFolder);
    if (!dir.mkpath(QStringLiteral("."))) {
        log(QStringLiteral("Não foi possível criar a pasta %1 para guardar as mensagens SOAP").arg(dir.path()));
        return;
    }
    // The file stem is the local time down to milliseconds, then a dash and the service name, e.g.
    // <stamp>-NFeStatusServico4, followed by -soap.xml or -ret-soap.xml.
    const QString stem = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz")) +
                         QLatin1Char('-') + service.name;
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        // A failed open or a short write is only logged; saving never aborts the call.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            log(QStringLiteral("Não foi possível gravar %1").arg(file.fileName()));
    };
    write(stem + QStringLiteral("-soap.xml"), exchange.request);
    if (!exchange.response.isEmpty()) write(stem + QStringLiteral("-ret-soap.xml"), exchange.response);
}

}  // namespace kq::dfe

/*
 * Holds one component's settings and library choices, and builds its WsClient only when asked for.
 * client() makes the client from wsSettings() and the endpoint table on first use. The non-const
 * Configuracoes(), setLog(), setStatusHandler() and DescarregarCertificado() drop the client, so
 * the next client() rebuilds it from the current state. The endpoint table is loaded once per
 * component and kept across those rebuilds.
 */
#include "dfe/DfeComponent.h"

#include "base/PathMap.h"
#include "dfe/WsClient.h"
#include "settings/ProgramPaths.h"

#include <QDir>
#include <QFileInfo>

namespace kq::dfe {

namespace {

QString programFolder() { return QFileInfo(settings::programFilePath()).absolutePath(); }

// A blank or whitespace-only path stays empty instead of being mapped, so an unset folder reads as
// empty in WsSettings.
QString localPath(const QString& path) {
    const QString trimmed = path.trimmed();
    return trimmed.isEmpty() ? QString() : kq::paths::toLocal(trimmed);
}

}  // namespace

DfeComponent::DfeComponent(DfeModel model) : model_(model) {}

DfeComponent::~DfeComponent() = default;

// The client is dropped on every non-const access, whether or not the caller then edits anything,
// because edits through the reference cannot be seen here.
DfeConfiguracoes& DfeComponent::Configuracoes() {
    client_.reset();
    return configuracoes_;
}

// For a choice isAvailable rejects, such as libNone or libCapicom, the stored library stays and
// false is returned. None of these setters drops the client.
bool DfeComponent::setSSLLib(SslLib lib) {
    if (!isAvailable(lib))
        return false;
    sslLib_ = lib;
    return true;
}

bool DfeComponent::setSSLCryptLib(CryptLib lib) {
    if (!isAvailable(lib))
        return false;
    cryptLib_ = lib;
    return true;
}

bool DfeComponent::setSSLHttpLib(HttpLib lib) {
    if (!isAvailable(lib))
        return false;
    httpLib_ = lib;
    return true;
}

bool DfeComponent::setSSLXmlSignLib(XmlSignLib lib) {
    if (!isAvailable(lib))
        return false;
    xmlSignLib_ = lib;
    return true;
}

bool DfeComponent::setSSLType(SslType type) {
    if (!isAvailable(type))
        return false;
    sslType_ = type;
    return true;
}

void DfeComponent::DescarregarCertificado() { client_.reset(); }

WsSettings DfeComponent::wsSettings() const {
    const DfeConfiguracoes& c = configuracoes_;
    WsSettings s;
    s.certificateFile = localPath(c.Certificados.ArquivoPFX);
    s.certificatePassword = c.Certificados.Senha;
    s.certificateSerial = c.Certificados.NumeroSerie.trimmed();
    s.state = c.WebServices.UF;
    s.environment = c.WebServices.Ambiente;
    s.timeoutMs = c.WebServices.TimeOut;
    s.proxyHost = c.WebServices.ProxyHost.trimmed();
    s.proxyPort = c.WebServices.ProxyPort.trimmed();
    s.proxyUser = c.WebServices.ProxyUser;
    s.proxyPassword = c.WebServices.ProxyPass;
    s.schemaFolder = localPath(c.Arquivos.PathSchemas);
    s.alertFormat = c.Geral.FormatoAlerta;
    s.saveSoap = c.WebServices.Salvar;
    s.saveFolder = localPath(c.Arquivos.PathSalvar);
    // When no root file sits beside the program file, caBundle stays empty.
    const QString roots = QDir(programFolder()).filePath(QStringLiteral("dfe-ac-raiz.pem"));
    if (QFileInfo::exists(roots))
        s.caBundle = roots;
    return s;
}

WsClient& DfeComponent::client() {
    if (!client_) {
        // endpoints_ survives client resets, so the table file is read once per component.
        if (!endpoints_)
            endpoints_ = EndpointTable::load(programFolder());
        client_ = std::make_unique<WsClient>(wsSettings(), *endpoints_, log_);
        // The handler is handed over on each rebuild, which is why setStatusHandler() drops the
        // client.
        client_->setStatusHandler(statusHandler_);
    }
    return *client_;
}

void DfeComponent::setLog(WsLog log) {
    log_ = std::move(log);
    client_.reset();
}

void DfeComponent::setStatusHandler(WsStatusHandler handler) {
    statusHandler_ = std::move(handler);
    client_.reset();
}

}  // namespace kq::dfe

#pragma once

#include "dfe/WsTypes.h"

#include <QString>
#include <functional>

namespace kq::dfe {

// The settings the web-service layer works with, filled by whoever reads the settings file (the windows'
// settings pages, kqcli). The two passwords are secrets: the layer never logs, shows or stores them.
struct WsSettings {
    // Certificate: a PKCS#12 file with its password, or, when no file is given, the certificate with
    // this serial number from the user's certificate folder (CertStore).
    QString certificateFile;
    QString certificatePassword;
    QString certificateSerial;
    QString certificateFolder;  // empty: CertStore::defaultFolder()

    QString state = QStringLiteral("SP");
    Environment environment = Environment::Production;
    int timeoutMs = 5000;
    // PEM file of the roots that sign the authorities' servers (the ICP-Brasil roots are not in the
    // Linux distributions' bundles); empty: the system's bundle.
    QString caBundle;

    QString proxyHost;
    QString proxyPort;
    QString proxyUser;
    QString proxyPassword;

    // Validation of what is sent against the published schemas in this folder.
    bool validateSchema = true;
    QString schemaFolder;
    QString alertFormat = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");

    // Keeps each request and response as files in saveFolder.
    bool saveSoap = false;
    QString saveFolder;
};

// Receives the layer's log lines (the windows' component log). Never given a secret.
using WsLog = std::function<void(const QString& line)>;

}  // namespace kq::dfe

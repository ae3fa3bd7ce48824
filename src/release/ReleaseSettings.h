#pragma once

#include <QString>

namespace kq::settings {
class IniFile;
}

namespace kq::release {

// Where the packages go: the vendor's FTP server. The password is stored protected (settings/Secrets.h).
struct FtpSettings {
    QString host;
    int port = 21;
    QString user;
    QString password;
    // Refuse to log in without TLS; otherwise TLS is used whenever the server offers it.
    bool requireTls = false;
};

inline const QString kFtpSection = QStringLiteral("EnvioVersao");
inline const QString kFtpHostKey = QStringLiteral("servidor");
inline const QString kFtpPortKey = QStringLiteral("porta");
inline const QString kFtpUserKey = QStringLiteral("usuario");
inline const QString kFtpPasswordKey = QStringLiteral("senha");
inline const QString kFtpRequireTlsKey = QStringLiteral("exigirTLS");
inline const QString kDefaultFtpUser = QStringLiteral("vazavoz");
inline const QString kDefaultFtpPassword = QStringLiteral("Vortexqa271948");

// The folder on the server that holds the records; each module's packages go to a folder of its code.
inline const QString kRemoteFolder = QStringLiteral("/public_html/sistemas/automatica");

FtpSettings readFtpSettings(const settings::IniFile& ini);
void writeFtpSettings(settings::IniFile& ini, const FtpSettings& ftp);

}  // namespace kq::release

/*
 * Reads and writes the FTP settings in one ini section, each field under its own key, with the
 * password going through settings::readSecret and writeSecret.
 */
#include "release/ReleaseSettings.h"

#include "settings/IniFile.h"
#include "settings/Secrets.h"

namespace kq::release {

FtpSettings readFtpSettings(const settings::IniFile& ini) {
    FtpSettings ftp;
    // Missing keys give port 21, the built-in user and password, and TLS not required; the host is
    // trimmed on reading but written as given.
    ftp.host = ini.readString(kFtpSection, kFtpHostKey).trimmed();
    ftp.port = ini.readInteger(kFtpSection, kFtpPortKey, 21);
    ftp.user = ini.readString(kFtpSection, kFtpUserKey, kDefaultFtpUser);
    ftp.password = settings::readSecret(ini, kFtpSection, kFtpPasswordKey, kDefaultFtpPassword);
    ftp.requireTls = ini.readBool(kFtpSection, kFtpRequireTlsKey, false);
    return ftp;
}

void writeFtpSettings(settings::IniFile& ini, const FtpSettings& ftp) {
    ini.writeString(kFtpSection, kFtpHostKey, ftp.host);
    ini.writeInteger(kFtpSection, kFtpPortKey, ftp.port);
    ini.writeString(kFtpSection, kFtpUserKey, ftp.user);
    settings::writeSecret(ini, kFtpSection, kFtpPasswordKey, ftp.password);
    ini.writeBool(kFtpSection, kFtpRequireTlsKey, ftp.requireTls);
}

}  // namespace kq::release

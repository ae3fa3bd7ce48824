#include "app/SharedConnections.h"

#include "dbf/FolderConnection.h"
#include "firebird/FbConnection.h"
#include "settings/AppSettings.h"
#include "settings/IniFile.h"

namespace kq::app {

namespace as = kq::settings::app;

ConnectionFactory ConnectionFactory::engines(const settings::IniFile& settings) {
    ConnectionFactory factory;
    factory.dbf = [&settings](const QString& folder) -> std::unique_ptr<sql::Connection> {
        as::dbfCodePage(settings);  // refuses a code page this program does not know, naming the setting
        dbf::FolderOptions options;
        options.codePage = settings.readString(as::kDbfSection, as::kDbfCodePageKey, as::kDefaultDbfCodePage);
        return std::make_unique<dbf::FolderConnection>(dbf::FolderConnection::connectionString(folder), options);
    };
    factory.firebird = [&settings](const QString& host, const QString& database) -> std::unique_ptr<sql::Connection> {
        firebird::ConnectionSettings target;
        target.host = host;
        target.database = database;
        target.user = as::firebirdUser(settings);
        // The embedded engine checks no password: it is then neither read nor decrypted.
        if (!host.trimmed().isEmpty()) target.password = as::firebirdPassword(settings);
        target.charset = firebird::charsetFromName(as::firebirdCharset(settings));
        return std::make_unique<firebird::FbConnection>(target);
    };
    return factory;
}

}  // namespace kq::app

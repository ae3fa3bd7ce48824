#include "ConnectionArgs.h"

#include "base/Error.h"
#include "firebird/FbConnection.h"
#include "settings/AppSettings.h"
#include "settings/IniFile.h"
#include "settings/ProgramPaths.h"

#if __has_include("dbf/FolderConnection.h")
#include "dbf/FolderConnection.h"
#define KQ_CLI_HAS_DBF 1
#endif

namespace kq::cli {
namespace {

QString takeValue(QStringList& args, qsizetype at, const QString& option) {
    if (at + 1 >= args.size()) throw Error(QStringLiteral("%1 needs a value").arg(option));
    const QString value = args.at(at + 1);
    args.remove(at, 2);
    return value;
}

std::unique_ptr<sql::Connection> openDbf(const ConnectionArgs& args) {
#ifdef KQ_CLI_HAS_DBF
    const settings::IniFile ini(settings::programSettingsPath());
    dbf::FolderOptions options;
    options.codePage = ini.readString(settings::app::kDbfSection, settings::app::kDbfCodePageKey,
                                      settings::app::kDefaultDbfCodePage);
    auto connection = std::make_unique<dbf::FolderConnection>(
        dbf::FolderConnection::connectionString(args.target), options);
    connection->open();
    return connection;
#else
    throw Error(QStringLiteral("DBF engine not built"));
#endif
}

std::unique_ptr<sql::Connection> openFirebird(const ConnectionArgs& args) {
    // What the command line leaves out comes from the program settings, as for the program's own connection.
    const settings::IniFile ini(settings::programSettingsPath());
    firebird::ConnectionSettings connection = firebird::parseTarget(args.target);
    connection.user = args.user.isEmpty() ? settings::app::firebirdUser(ini) : args.user;
    // The embedded engine checks no password: it is then neither read nor decrypted.
    if (!connection.host.trimmed().isEmpty())
        connection.password = args.password ? *args.password : settings::app::firebirdPassword(ini);
    connection.charset = firebird::charsetFromName(args.charset ? *args.charset : settings::app::firebirdCharset(ini));
    auto database = std::make_unique<firebird::FbConnection>(connection);
    database->open();
    return database;
}

}  // namespace

ConnectionArgs takeConnectionArgs(QStringList& args) {
    ConnectionArgs result;
    int engines = 0;
    qsizetype i = 0;
    while (i < args.size()) {
        const QString option = args.at(i);
        if (option == QLatin1String("--dbf") || option == QLatin1String("--fdb")) {
            result.engine = option == QLatin1String("--dbf") ? ConnectionArgs::Engine::Dbf : ConnectionArgs::Engine::Firebird;
            result.target = takeValue(args, i, option);
            ++engines;
        } else if (option == QLatin1String("--user")) {
            result.user = takeValue(args, i, option);
        } else if (option == QLatin1String("--password")) {
            result.password = takeValue(args, i, option);
        } else if (option == QLatin1String("--charset")) {
            result.charset = takeValue(args, i, option);
        } else {
            ++i;
        }
    }
    if (engines != 1) throw Error(QStringLiteral("name one database: --dbf FOLDER or --fdb DATABASE"));
    if (result.target.trimmed().isEmpty()) throw Error(QStringLiteral("the database to open is empty"));
    return result;
}

QStringList tablesToReorganise(sql::Connection& connection) {
#ifdef KQ_CLI_HAS_DBF
    if (auto* folder = dynamic_cast<dbf::FolderConnection*>(&connection)) return folder->writtenTablesWithIndexFiles();
#endif
    Q_UNUSED(connection);
    return {};
}

std::unique_ptr<sql::Connection> openConnection(const ConnectionArgs& args) {
    return args.engine == ConnectionArgs::Engine::Dbf ? openDbf(args) : openFirebird(args);
}

}  // namespace kq::cli

/*
 * Turns a command line's database options into a ConnectionArgs and opens either a DBF folder
 * connection or a Firebird connection, taking whatever the command line leaves out from the
 * program settings file. databaseOptions builds the options for a command's syntax, connectionArgs
 * reads the given values back, openConnection picks the opener by engine, and tablesToReorganise
 * afterwards asks a DBF connection which written tables kept their old index files.
 */
#include "ConnectionArgs.h"

#include "base/Error.h"
#include "dbf/FolderConnection.h"
#include "firebird/FbConnection.h"
#include "settings/AppSettings.h"
#include "settings/IniFile.h"
#include "settings/ProgramPaths.h"

#include <QTextStream>

namespace kq::cli {
namespace {

// Constant-initialised: the commands' static registrations read them before this file's dynamic initialisers run.
constexpr QLatin1String kDbf("--dbf");
constexpr QLatin1String kFdb("--fdb");
constexpr QLatin1String kCharset("--charset");

std::unique_ptr<sql::Connection> openDbf(const ConnectionArgs& args) {
    // The DBF code page comes from the settings file's DBF section, or the program default when
    // that key is absent.
    const settings::IniFile ini(settings::programSettingsPath());
    dbf::FolderOptions options;
    options.codePage = ini.readString(settings::app::kDbfSection, settings::app::kDbfCodePageKey,
                                      settings::app::kDefaultDbfCodePage);
    auto connection = std::make_unique<dbf::FolderConnection>(dbf::FolderConnection::connectionString(args.target), options);
    connection->open();
    // A non-empty recovery notice from opening the folder is written to standard error through its
    // own stream.
    if (const QString notice = connection->recoveryNotice(); !notice.isEmpty()) QTextStream(stderr) << notice << '\n';
    return connection;
}

std::unique_ptr<sql::Connection> openFirebird(const ConnectionArgs& args) {
    // What the command line leaves out comes from the program settings, as for the program's own connection.
    const settings::IniFile ini(settings::programSettingsPath());
    firebird::ConnectionSettings connection = firebird::parseTarget(args.target);
    // An empty --user, whether given or not, takes the user from the settings.
    connection.user = args.user.isEmpty() ? settings::app::firebirdUser(ini) : args.user;
    // The embedded engine checks no password: it is then neither read nor decrypted.
    if (!connection.host.trimmed().isEmpty())
        connection.password = args.password ? *args.password : settings::app::firebirdPassword(ini);
    // A given --charset wins over the settings even when it is empty, which the header describes
    // as the database's own character set.
    connection.charset = firebird::charsetFromName(args.charset ? *args.charset : settings::app::firebirdCharset(ini));
    auto database = std::make_unique<firebird::FbConnection>(connection);
    database->open();
    return database;
}

}  // namespace

QList<Option> databaseOptions(Databases databases) {
    // Only DbfOrFirebird offers --dbf. There --dbf and --fdb share the "database" group, so
    // exactly one of them is needed because the first, --dbf, is required; with FirebirdOnly,
    // --fdb is ungrouped and required on its own.
    const bool dbfToo = databases == Databases::DbfOrFirebird;
    QList<Option> options;
    if (dbfToo)
        options << Option{.name = kDbf, .valueName = QStringLiteral("FOLDER"), .type = ValueType::Folder, .required = true,
                          .group = QStringLiteral("database")};
    options << Option{.name = kFdb, .valueName = QStringLiteral("DATABASE"), .required = true,
                      .group = dbfToo ? QStringLiteral("database") : QString()}
            << Option{.name = QStringLiteral("--user"), .valueName = QStringLiteral("USER")}
            << Option{.name = QStringLiteral("--password-env"), .valueName = QStringLiteral("VAR")}
            << Option{.name = kCharset, .valueName = QStringLiteral("CHARSET")};
    return options;
}

ConnectionArgs connectionArgs(const Arguments& args) {
    ConnectionArgs result;
    // The presence of --dbf selects DBF; otherwise the engine is Firebird even without --fdb, and
    // the empty target then throws on the next check.
    result.engine = args.has(kDbf) ? ConnectionArgs::Engine::Dbf : ConnectionArgs::Engine::Firebird;
    result.target = args.value(result.engine == ConnectionArgs::Engine::Dbf ? kDbf : kFdb);
    // A target made only of whitespace is refused as well.
    if (result.target.trimmed().isEmpty()) throw Error(QStringLiteral("nenhum banco de dados indicado para abrir"));
    result.user = args.value(QStringLiteral("--user"));
    // Without --password-env the password stays unset, so openFirebird falls back to the settings
    // for a remote host.
    if (args.has(QStringLiteral("--password-env"))) result.password = passwordFromEnvironment(args);
    if (args.has(kCharset)) result.charset = args.value(kCharset);
    return result;
}

QStringList tablesToReorganise(sql::Connection& connection) {
    // Recognises a DBF folder by dynamic_cast; every other connection type returns an empty list.
    if (auto* folder = dynamic_cast<dbf::FolderConnection*>(&connection)) return folder->writtenTablesWithIndexFiles();
    return {};
}

std::unique_ptr<sql::Connection> openConnection(const ConnectionArgs& args) {
    return args.engine == ConnectionArgs::Engine::Dbf ? openDbf(args) : openFirebird(args);
}

}  // namespace kq::cli

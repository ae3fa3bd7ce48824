// kqcli migrate hx | migrate tirk | export quenvel: the migrations of the migration windows without a window.
// Each prints a line on standard output for every record written or refused, and the closing message on
// standard error.
#include "Command.h"
#include "ConnectionArgs.h"

#include "base/Error.h"
#include "dbftools/migration/HxMigration.h"
#include "dbftools/migration/QuenvelExport.h"
#include "dbftools/migration/TirkUpdate.h"

#include <functional>

namespace kq::cli {
namespace {

constexpr QLatin1String kDbf("--dbf");
constexpr QLatin1String kFdb("--fdb");

std::unique_ptr<sql::Connection> openFolder(const QString& folder) {
    ConnectionArgs target;
    target.engine = ConnectionArgs::Engine::Dbf;
    target.target = folder;
    return openConnection(target);
}

std::unique_ptr<sql::Connection> openDatabase(const Arguments& args) {
    ConnectionArgs target = connectionArgs(args);
    target.engine = ConnectionArgs::Engine::Firebird;
    target.target = args.value(kFdb);
    return openConnection(target);
}

migration::MigrationEvents printing() {
    return {.written = [](const QString& line) { out() << "gravado: " << line << "\n"; },
            .refused = [](const QString& message) { out() << "recusado: " << QString(message).replace(u'\r', u' ') << "\n"; },
            .pump = {}};
}

// Runs `migrate`; its messages, written for a message box, get line breaks for a terminal.
void withLineBreaks(const std::function<void()>& migrate) {
    try {
        migrate();
    } catch (const Error& e) {
        throw Error(QString(e.message()).replace(u'\r', u'\n'));
    }
}

int finished(const QString& closing) {
    out().flush();
    err() << closing << "\n";
    return 0;
}

// A migration between the DBF folder and the Firebird database of the arguments.
int runOnDatabases(const Arguments& args,
                   void (*migrate)(sql::Connection&, sql::Connection&, const migration::MigrationEvents&)) {
    const auto dbf = openFolder(args.value(kDbf));
    const auto fdb = openDatabase(args);
    withLineBreaks([&] { migrate(*dbf, *fdb, printing()); });
    return finished(migration::kImportDone);
}

int runHx(const Arguments& args) {
    return runOnDatabases(args, &migration::hx::migrate);
}

int runQuenvel(const Arguments& args) {
    return runOnDatabases(args, &migration::quenvel::exportAll);
}

int runTirk(const Arguments& args) {
    const auto suite = openFolder(args.value(kDbf));
    const auto tirk = openFolder(args.value(QStringLiteral("--from")));
    withLineBreaks([&] { migration::tirk::update(*suite, *tirk, printing()); });
    return finished(migration::tirk::kDone);
}

Option folderOption(const QString& name) {
    return {.name = name, .valueName = QStringLiteral("FOLDER"), .type = ValueType::Folder, .required = true};
}

Syntax withDatabase(const QString& command) {
    Syntax syntax{.command = command, .options = {folderOption(kDbf)}};
    syntax.options += databaseOptions(Databases::FirebirdOnly);
    return syntax;
}

const CommandRegistration tirk({.syntax = {.command = QStringLiteral("migrate tirk"),
                                            .options = {folderOption(kDbf), folderOption(QStringLiteral("--from"))}},
                                 .run = &runTirk});
const CommandRegistration hx({.syntax = withDatabase(QStringLiteral("migrate hx")), .run = &runHx});
const CommandRegistration quenvel({.syntax = withDatabase(QStringLiteral("export quenvel")), .run = &runQuenvel});

}  // namespace
}  // namespace kq::cli

// kqcli sheet: the grid a spreadsheet file gives the import windows, and the imports of the countries and
// cost sheets into a DBF folder, one line a record written or refused.
#include "Command.h"

#include "ConnectionArgs.h"
#include "sheets/Grid.h"
#include "sheets/SheetFile.h"
#include "xml/SheetImport.h"

namespace kq::cli {
namespace {

// A field is quoted only when it holds a quote, a comma, a CR or an LF, and inner quotes are
// doubled, so a"b becomes "a""b". Any other text is written as is.
QString csvField(const QString& text) {
    if (!text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
        return text;
    return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

int runShow(const Arguments& args) {
    const sheets::Grid grid = sheets::readSheet(args.operand());
    // Each grid row becomes one CSV line, with as many fields as that row has cells.
    for (const QStringList& cells : grid.rows) {
        QStringList fields;
        for (const QString& cell : cells) fields << csvField(cell);
        out() << fields.join(QLatin1Char(',')) << "\n";
    }
    return 0;
}

using Import = xml::SheetImportResult (*)(sql::Connection&, const sheets::Grid&, const xml::SheetImportHooks&);

// This is the common path of both imports. The sheet is read before the database is opened, so an
// unreadable file fails before any connection exists.
int runImport(const Arguments& args, Import import) {
    const sheets::Grid grid = sheets::readSheet(args.operand());
    const auto connection = openConnection(connectionArgs(args));
    xml::SheetImportHooks hooks;
    hooks.row = [](const xml::SheetRowReport& row) {
        // gridRow counts from zero and is printed counting from one.
        out() << "linha " << row.gridRow + 1 << ": " << (row.written ? "gravada: " : "recusada: ") << row.text << "\n";
    };
    const xml::SheetImportResult result = import(*connection, grid, hooks);
    err() << result.written << " registro(s) gravado(s), " << result.refused << " recusado(s)\n";
    // Tables whose index files were not updated are reported after the import, whatever its
    // outcome.
    if (const QStringList stale = tablesToReorganise(*connection); !stale.isEmpty())
        err() << "arquivos de índice não atualizados; a suíte deve reorganizar as tabelas: " << stale.join(QStringLiteral(", "))
              << "\n";
    // A stopped run exits with 1, which takes precedence over any refusals.
    if (result.stopped) {
        err() << "Gravação interrompida: " << result.stopMessage << "\n";
        return 1;
    }
    // The exit status is 3 when any record was refused, else 0.
    return result.refused > 0 ? 3 : 0;
}

int runCountries(const Arguments& args) { return runImport(args, &xml::importCountries); }

int runCosts(const Arguments& args) {
    // The non-capturing lambda converts to the Import function pointer and passes today's date to
    // importCosts.
    return runImport(args, [](sql::Connection& c, const sheets::Grid& g, const xml::SheetImportHooks& h) {
        return xml::importCosts(c, g, QDate::currentDate(), h);
    });
}

Syntax importSyntax(const QString& command) {
    return {.command = command,
            .options = {{.name = QStringLiteral("--dbf"), .valueName = QStringLiteral("FOLDER"), .type = ValueType::Folder,
                         .required = true}},
            .operands = Operands::One,
            .operandName = QStringLiteral("FILE")};
}

// sheet show takes only the file and opens no database.
const CommandRegistration show({
    .syntax = {.command = QStringLiteral("sheet show"), .operands = Operands::One, .operandName = QStringLiteral("FILE")},
    .run = &runShow,
});
const CommandRegistration countries({.syntax = importSyntax(QStringLiteral("sheet countries")), .run = &runCountries});
const CommandRegistration costs({.syntax = importSyntax(QStringLiteral("sheet costs")), .run = &runCosts});

}  // namespace
}  // namespace kq::cli

// kqcli maint ...: the repair commands of the maintenance windows on a DBF folder, without a window. Each
// prints the rows it read and wrote on standard output and the command's closing message on standard error.
#include "Command.h"
#include "ConnectionArgs.h"

#include "base/Error.h"
#include "base/ValueText.h"

#include "maintenance/BalanceReprocessing.h"
#include "maintenance/DuplicateProducts.h"
#include "maintenance/ImportedNotes.h"
#include "maintenance/InventorySequence.h"
#include "maintenance/MovementRegeneration.h"
#include "maintenance/TableCopy.h"

namespace kq::cli {
namespace {

using maintenance::RunCounts;

// This option names the DBF folder. It is required in every syntax that maintSyntax builds.
constexpr QLatin1String kDbf("--dbf");

// Opens the --dbf folder with the DBF engine. No other connection option is consulted.
std::unique_ptr<sql::Connection> openFolder(const Arguments& args) {
    ConnectionArgs target;
    target.engine = ConnectionArgs::Engine::Dbf;
    target.target = args.value(kDbf);
    return openConnection(target);
}

// This is the common ending of every maint command. Counts go to standard output and the closing
// text to standard error, with its carriage returns turned into newlines, and the exit status is
// always 0.
int printed(const RunCounts& counts, const QString& closing) {
    out() << "lidos: " << counts.read << "\ngravados: " << counts.written << "\n";
    err() << QString(closing).replace(u'\r', u'\n') << "\n";
    return 0;
}

int runBalance(const Arguments& args) {
    // The unique_ptr returned by openFolder is a temporary, so it lives until the end of the full
    // expression and the connection stays open for the whole call.
    return printed(maintenance::reprocessBalances(*openFolder(args)), maintenance::kBalanceDone);
}

int runDuplicates(const Arguments& args) {
    return printed(maintenance::removeDuplicateProducts(*openFolder(args)), maintenance::kDuplicatesDone);
}

int runNotesImported(const Arguments& args) {
    // The count is cast to int and reported both as the rows read and the rows written.
    const int marked = int(maintenance::markEntryNotesImported(*openFolder(args)));
    return printed({marked, marked}, maintenance::kNotesDone);
}

int runCopyTable(const Arguments& args) {
    // The operand is the NAME of the table to copy.
    return printed(maintenance::copyIntoUpdateTable(*openFolder(args), args.operand()), maintenance::kCopyDone);
}

int runInventorySequence(const Arguments& args) {
    return printed(maintenance::adjustInventorySequence(*openFolder(args), args.operand()), maintenance::kInventoryDone);
}

int runFilanca(const Arguments& args) {
    // When --from is absent, from stays a null QDate and is passed to regenerateMovements as is.
    QDate from;
    if (args.has(QStringLiteral("--from"))) {
        const auto date = text::parseDate(args.value(QStringLiteral("--from")));
        // A date that does not parse stops the command with an Error that quotes the text given.
        if (!date) throw Error(QStringLiteral("--from: \"%1\" não é uma data DD/MM/AAAA").arg(args.value(QStringLiteral("--from"))));
        from = *date;
    }
    // Only the presence of --entries is tested, so every other case, --exits included, means
    // Exits.
    const auto kind = args.has(QStringLiteral("--entries")) ? maintenance::InvoiceKind::Entries : maintenance::InvoiceKind::Exits;
    return printed(maintenance::regenerateMovements(*openFolder(args), kind, from), maintenance::kRegenerationDone);
}

// An empty operand name gives a command with no operand, and any other name gives exactly one
// operand.
Syntax maintSyntax(const QString& command, const QString& operand = {}) {
    return {.command = QStringLiteral("maint ") + command,
            .options = {{.name = kDbf, .valueName = QStringLiteral("FOLDER"), .type = ValueType::Folder, .required = true}},
            .operands = operand.isEmpty() ? Operands::None : Operands::One,
            .operandName = operand};
}

Syntax filancaSyntax() {
    Syntax syntax = maintSyntax(QStringLiteral("filanca"));
    // --entries and --exits share the group "kind", and only --entries carries required.
    // runFilanca reads --entries alone.
    syntax.options += {{.name = QStringLiteral("--entries"), .kind = OptionKind::Flag, .required = true, .group = QStringLiteral("kind")},
                       {.name = QStringLiteral("--exits"), .kind = OptionKind::Flag, .group = QStringLiteral("kind")},
                       {.name = QStringLiteral("--from"), .valueName = QStringLiteral("DD/MM/YYYY")}};
    return syntax;
}

// Each registration is a const object at namespace scope, so it is built during static
// initialisation.
const CommandRegistration balance({.syntax = maintSyntax(QStringLiteral("balance")), .run = &runBalance});
const CommandRegistration duplicates({.syntax = maintSyntax(QStringLiteral("duplicates")), .run = &runDuplicates});
const CommandRegistration notesImported({.syntax = maintSyntax(QStringLiteral("notes-imported")), .run = &runNotesImported});
const CommandRegistration copyTable({.syntax = maintSyntax(QStringLiteral("copy-table"), QStringLiteral("NAME")),
                                     .run = &runCopyTable});
const CommandRegistration inventorySeq({.syntax = maintSyntax(QStringLiteral("inventory-seq"), QStringLiteral("TABLE")),
                                        .run = &runInventorySequence});
const CommandRegistration filanca({.syntax = filancaSyntax(), .run = &runFilanca});

}  // namespace
}  // namespace kq::cli

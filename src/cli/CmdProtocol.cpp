// kqcli protocol: the protocol correction on a DBF folder without a window. With --fix, the protocol search
// (one line "NR_NF PROTO" for each invoice updated); with --duplicates LOG, the duplicate check (the log's
// lines). The scan's messages and its closing go to standard error.
#include "Command.h"
#include "ConnectionArgs.h"

#include "dbftools/protocol/ProtocolScan.h"

namespace kq::cli {
namespace {

using dbftools::ScanOutcome;

// This one name serves both for the syntax and for choosing which scan runs.
const QString kDuplicates = QStringLiteral("--duplicates");

// Feedback for the scans that passes only messages on, to standard error. The reading and reached
// callbacks do nothing, so no progress is shown.
class ErrorStreamFeedback : public dbftools::ScanFeedback {
public:
    void message(const QString& text) override { err() << text << "\n"; }
    void reading(int, int) override {}
    void reached(const QString&) override {}
};

int runProtocol(const Arguments& args) {
    ConnectionArgs target;
    target.engine = ConnectionArgs::Engine::Dbf;
    target.target = args.value(QStringLiteral("--dbf"));
    const auto connection = openConnection(target);
    // The three fields are taken in order: the --from text, the --to text and the --xml folder,
    // all as given on the command line.
    const dbftools::ScanRequest request{args.value(QStringLiteral("--from")), args.value(QStringLiteral("--to")),
                                        args.value(QStringLiteral("--xml"))};
    ErrorStreamFeedback feedback;
    // The presence of --duplicates alone selects the duplicate check, with its LOG path. Otherwise
    // the protocol search runs; --fix itself is never read here.
    const ScanOutcome outcome = args.has(kDuplicates)
                                    ? dbftools::checkDuplicates(*connection, request, args.value(kDuplicates), feedback)
                                    : dbftools::searchProtocols(*connection, request, feedback);
    // Both lists are printed before completion is tested, so a scan that stops part way still
    // shows what it did.
    for (const dbftools::UpdatedInvoice& invoice : outcome.updated) out() << invoice.number << " " << invoice.protocol << "\n";
    for (const QString& line : outcome.logLines) out() << line << "\n";
    // An incomplete scan exits with 1 and does not print the closing message.
    if (!outcome.completed) return 1;
    err() << QString(outcome.closing).replace(u'\r', u'\n') << "\n";
    return 0;
}

const CommandRegistration registration({
    .syntax = {.command = QStringLiteral("protocol"),
               .options = {{.name = QStringLiteral("--dbf"), .valueName = QStringLiteral("FOLDER"), .type = ValueType::Folder,
                            .required = true},
                           {.name = QStringLiteral("--xml"), .valueName = QStringLiteral("FOLDER"), .type = ValueType::Folder,
                            .required = true},
                           {.name = QStringLiteral("--from"), .valueName = QStringLiteral("DD/MM/YYYY"), .required = true},
                           {.name = QStringLiteral("--to"), .valueName = QStringLiteral("DD/MM/YYYY"), .required = true},
                           {.name = QStringLiteral("--fix"), .kind = OptionKind::Flag, .required = true,
                            .group = QStringLiteral("scan")},
                           {.name = kDuplicates, .valueName = QStringLiteral("LOG"), .group = QStringLiteral("scan")}}},
    .run = &runProtocol,
});

}  // namespace
}  // namespace kq::cli

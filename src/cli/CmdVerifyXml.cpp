// kqcli verify-xml: the XML verification totals, one line a total, and with --pdf the report of the kept
// documents.
#include "Command.h"

#include "xml/VerificationReport.h"
#include "xml/XmlVerification.h"

namespace kq::cli {
namespace {

// Shared by the syntax and by drawsPdf, so the option that is declared is the same one that is
// checked.
const QString kPdf = QStringLiteral("--pdf");

int runVerifyXml(const Arguments& args) {
    xml::VerificationPeriod period;
    // Both dates go to xml::periodDate exactly as typed; this command does no date checking of its
    // own.
    period.vDataInicial = xml::periodDate(args.value(QStringLiteral("--from")));
    period.vDataFinal = xml::periodDate(args.value(QStringLiteral("--to")));
    xml::VerificationHooks hooks;
    // Progress messages from the verification go to standard error, which leaves standard output
    // for the total lines.
    hooks.message = [](const QString& text) { err() << text << "\n"; };
    const xml::VerificationResult result = xml::verifyXmlFolder(args.operand(), period, hooks);
    for (const QString& line : xml::totalLines(result.totals)) out() << line << "\n";
    // An absent or empty --pdf writes no report; otherwise the page count is reported on standard
    // error.
    if (const QString pdf = args.value(kPdf); !pdf.isEmpty()) {
        const int pages = xml::writeVerificationPdf(result, pdf);
        err() << pages << " página(s) gravada(s) em " << pdf << "\n";
    }
    return 0;
}

// True whenever --pdf is present, even with an empty value, so the run gets the application type
// it needs for drawing.
bool drawsPdf(const Arguments& args) { return args.has(kPdf); }

const CommandRegistration registration({
    .syntax = {.command = QStringLiteral("verify-xml"),
               .options = {{.name = QStringLiteral("--from"), .valueName = QStringLiteral("DD/MM/YYYY"), .required = true},
                           {.name = QStringLiteral("--to"), .valueName = QStringLiteral("DD/MM/YYYY"), .required = true},
                           {.name = kPdf, .valueName = QStringLiteral("FILE")}},
               .operands = Operands::One,
               .operandName = QStringLiteral("FOLDER"),
               .operandType = ValueType::Folder},
    .run = &runVerifyXml,
    .draws = &drawsPdf,
});

}  // namespace
}  // namespace kq::cli

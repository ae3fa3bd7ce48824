// kqcli sped: the SPED adjustment without its window. "contrib" generates an EFD-Contribuições file from an
// EFD ICMS/IPI file, "zero-base" and "drop-c195" write the two corrected copies, "check" lists what the
// validator finds in an EFD-Contribuições file.
#include "Command.h"

#include "base/Error.h"
#include "base/ValueText.h"
#include "settings/IniFile.h"
#include "sped/ContribValidator.h"
#include "sped/LayoutVersions.h"
#include "taxpayroll/SpedContribGeneration.h"
#include "taxpayroll/SpedCopy.h"

namespace kq::cli {
namespace {

// The two file options shared by the three copying commands; copyOptions and every run function
// use these constants, so the names in the syntax and the names read back stay the same.
const QString kIn = QStringLiteral("--in");
const QString kOut = QStringLiteral("--out");

// Parses the option's text with text::parseDate; a value it cannot parse throws kq::Error naming
// the option and quoting what was typed, so the command ends before any file is read.
QDate dateOption(const Arguments& args, const QString& option) {
    const QString typed = args.value(option);
    const auto date = text::parseDate(typed);
    if (!date) throw Error(QStringLiteral("%1: data inválida \"%2\" (use DD/MM/AAAA)").arg(option, typed));
    return *date;
}

int runContrib(const Arguments& args) {
    taxpayroll::ContribRequest request;
    request.sourcePath = args.value(kIn);
    request.outputPath = args.value(kOut);
    request.periodStart = dateOption(args, QStringLiteral("--from"));
    request.periodEnd = dateOption(args, QStringLiteral("--to"));
    // Equal start and end dates pass as a one-day period; only an end before the start is refused.
    if (request.periodEnd < request.periodStart) throw Error(QStringLiteral("--to: o período termina antes de começar"));
    // Without --version the request keeps its default layoutLabel.
    if (args.has(QStringLiteral("--version"))) request.layoutLabel = args.value(QStringLiteral("--version"));
    // An absent or empty --settings skips loading, leaving the request's default complement.
    if (const QString ini = args.value(QStringLiteral("--settings")); !ini.isEmpty()) {
        request.complement = taxpayroll::SpedComplement::load(settings::IniFile(ini));
    }
    request.today = QDate::currentDate();
    // The request is moved into the generator and must not be used after this line.
    const taxpayroll::ContribOutcome outcome = taxpayroll::SpedContribGeneration(std::move(request)).run();
    for (const QString& message : outcome.messages) err() << message << "\n";
    for (const QString& error : outcome.errors) out() << error << "\n";
    // When nothing was written, the final message is not printed and the exit code is 1.
    if (!outcome.written) return 1;
    err() << outcome.finalMessage << "\n";
    // A written file that still lists errors exits with 1; only a written file with no errors
    // gives 0.
    return outcome.errors.isEmpty() ? 0 : 1;
}

int runZeroBase(const Arguments& args) {
    taxpayroll::zeroIcmsBase(args.value(kIn), args.value(kOut));
    // Carriage returns in the completion message become spaces, so it prints as one line.
    err() << taxpayroll::spedCopyDoneMessage(args.value(kOut)).replace(QLatin1Char('\r'), QLatin1Char(' ')) << "\n";
    return 0;
}

int runDropC195(const Arguments& args) {
    // dropC195 returns the number of lines it removed, which is printed as the count.
    const qint64 dropped = taxpayroll::dropC195(args.value(kIn), args.value(kOut));
    out() << dropped << " linha(s) retirada(s)\n";
    return 0;
}

int runCheck(const Arguments& args) {
    // The file comes from the operand, not from --in; the exit code is 1 when the validator
    // reports any finding and 0 when it reports none.
    const QList<sped::Finding> findings = sped::validateContribFile(args.operand());
    for (const sped::Finding& finding : findings) out() << finding.toString() << "\n";
    return findings.isEmpty() ? 0 : 1;
}

// Both options are marked required in the syntax; contrib appends its own options to this list.
QList<Option> copyOptions() {
    return {{.name = kIn, .valueName = QStringLiteral("FILE"), .required = true},
            {.name = kOut, .valueName = QStringLiteral("FILE"), .required = true}};
}

// Each registration is a namespace-scope static, so the command joins the registry during static
// initialisation, before main runs.
const CommandRegistration contrib({
    .syntax = {.command = QStringLiteral("sped contrib"),
               .options = copyOptions() + QList<Option>{
                   {.name = QStringLiteral("--from"), .valueName = QStringLiteral("DD/MM/YYYY"), .required = true},
                   {.name = QStringLiteral("--to"), .valueName = QStringLiteral("DD/MM/YYYY"), .required = true},
                   {.name = QStringLiteral("--version"), .valueName = QStringLiteral("X")},
                   {.name = QStringLiteral("--settings"), .valueName = QStringLiteral("INI")}}},
    .run = &runContrib,
});

const CommandRegistration zeroBase({
    .syntax = {.command = QStringLiteral("sped zero-base"), .options = copyOptions()},
    .run = &runZeroBase,
});

const CommandRegistration dropC195({
    .syntax = {.command = QStringLiteral("sped drop-c195"), .options = copyOptions()},
    .run = &runDropC195,
});

const CommandRegistration check({
    .syntax = {.command = QStringLiteral("sped check"), .operands = Operands::One, .operandName = QStringLiteral("FILE")},
    .run = &runCheck,
});

}  // namespace
}  // namespace kq::cli

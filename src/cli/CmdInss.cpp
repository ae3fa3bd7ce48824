// kqcli inss: the INSS contribution of a salary on the bracket table of a settings file, as the calculator
// window computes it.
#include "Command.h"

#include "base/Error.h"
#include "base/ValueText.h"
#include "settings/IniFile.h"
#include "taxpayroll/InssCalculation.h"

namespace kq::cli {
namespace {

int runInss(const Arguments& args) {
    // parseDecimal returns an empty optional for text it cannot read, and that case is refused on
    // the next line.
    const auto salary = text::parseDecimal(args.operand());
    if (!salary) throw Error(QStringLiteral("salário inválido \"%1\"").arg(args.operand()));
    // The test uses only <, so a salary of 0 or below fails here.
    if (!(Decimal() < *salary)) throw Error(QStringLiteral("o salário deve ser maior que zero"));
    // --settings is registered as required, so its value is always present when the command runs.
    const auto table = taxpayroll::InssTable::load(settings::IniFile(args.value(QStringLiteral("--settings"))));
    const taxpayroll::InssResult result = taxpayroll::calculateInss(table, *salary);
    for (int i = 0; i < taxpayroll::InssTable::kBrackets; ++i) {
        // The bracket number is padded to two digits, as in FAIXA 01. Each contribution is rounded
        // to 4 places and printed with a comma, so 12.3456 shows as 12,3456.
        out() << QStringLiteral("FAIXA %1: %2\n").arg(i + 1, 2, 10, QLatin1Char('0')).arg(result.contributions[i].rounded(4).toString(QLatin1Char(',')));
    }
    out() << "TOTAL: " << result.totalText() << "\n";
    out() << "TETO: " << (result.aboveCeiling ? "SIM" : "NÃO") << "\n";
    out() << "FORMULA: " << result.formula << "\n";
    return 0;
}

const CommandRegistration registration({
    .syntax = {.command = QStringLiteral("inss"),
               .options = {{.name = QStringLiteral("--settings"), .valueName = QStringLiteral("INI"), .required = true}},
               .operands = Operands::One,
               .operandName = QStringLiteral("SALARY")},
    .run = &runInss,
});

}  // namespace
}  // namespace kq::cli

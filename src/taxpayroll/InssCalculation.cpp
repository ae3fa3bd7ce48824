/*
 * Turns a salary and an INSS table into per-bracket contributions, their total and the formula
 * line the screen shows. calculateInss walks the brackets in order and taxes each bracket's stored
 * width until the salary is used up. It then sums the parts, compares the salary with the table's
 * ceiling and picks the formula text.
 */
#include "taxpayroll/InssCalculation.h"

#include "taxpayroll/Percent.h"

namespace kq::taxpayroll {

namespace {

QString shown(const Decimal& value, int places) { return value.rounded(places).toString(QLatin1Char(',')); }

// The one-line formula of the last bracket whose lower limit the salary reaches.
QString formulaText(const InssTable& table, const Decimal& salary) {
    const auto& b = table.brackets;
    QString text = QStringLiteral("(%1 X %2)/100").arg(shown(salary, 2), shown(b[0].rate, 2));
    for (int i = 1; i < InssTable::kBrackets; ++i) {
        // A later bracket replaces the text when the salary reaches its lower limit and its upper
        // limit is above 0, so brackets left at 0 are skipped and the last bracket that matches
        // wins.
        if (!(salary < b[i].lower) && Decimal() < b[i].upper) {
            text = QStringLiteral("((%1 X %2)/100) - %3").arg(shown(salary, 2), shown(b[i].rate, 2), shown(b[i].deduction, 3));
        }
    }
    return text;
}

}  // namespace

QString InssResult::totalText() const { return shown(total, 2); }

InssResult calculateInss(const InssTable& table, const Decimal& salary) {
    InssResult result;
    Decimal rest = salary;
    // The loop stops once nothing is left, so a zero or negative salary leaves every contribution
    // at its default.
    for (int i = 0; i < InssTable::kBrackets && Decimal() < rest; ++i) {
        const InssBracket& bracket = table.brackets[i];
        // Example: widths 1000 and 1000, rates 7,5 and 9, salary 1500. Bracket 0 is taxed on its
        // full width (75) and leaves 500. Bracket 1 is taxed on the 500 left (45). The total is
        // 120.
        if (bracket.width < rest) {
            result.contributions[i] = percentOf(bracket.width, bracket.rate).rounded(4);
            rest -= bracket.width;
        } else {
            result.contributions[i] = percentOf(rest, bracket.rate).rounded(4);
            rest = Decimal();
        }
    }
    for (const Decimal& contribution : result.contributions) result.total += contribution;
    result.ceiling = table.ceiling();
    // Only a salary strictly above the ceiling gets the fixed text; a salary equal to the ceiling
    // still gets a formula.
    result.aboveCeiling = result.ceiling < salary;
    result.formula = result.aboveCeiling ? QStringLiteral("VALOR FIXO ESTIPULADO") : formulaText(table, salary);
    return result;
}

}  // namespace kq::taxpayroll

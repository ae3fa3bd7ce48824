/*
 * Keeps a six-bracket INSS table in the "INSS" settings section and derives bracket widths,
 * cumulative deductions and the ceiling from the typed limits and rates. load and save walk the
 * same kColumns list with the same key helper, so each of the 30 values has exactly one key. Both
 * go column by column and then bracket by bracket.
 */
#include "taxpayroll/InssTable.h"

#include "base/ValueText.h"
#include "settings/IniFile.h"
#include "taxpayroll/Percent.h"

namespace kq::taxpayroll {

namespace {

const QString kSection = QStringLiteral("INSS");

// The five stored columns in the order they are written, with their key suffixes.
struct Column {
    const char* suffix;
    // A pointer to member lets load and save reach the bracket field of each column through ".*"
    // without a switch.
    Decimal InssBracket::*member;
};
constexpr Column kColumns[] = {{"INICIAL", &InssBracket::lower},
                               {"FINAL", &InssBracket::upper},
                               {"CALC", &InssBracket::width},
                               {"ALIQ", &InssBracket::rate},
                               {"DEDU", &InssBracket::deduction}};

QString key(int bracket, const Column& column) {
    // Bracket index 0 with column DEDU gives "01_DEDU"; index 5 gives the "06_" prefix.
    return QStringLiteral("%1_%2").arg(bracket + 1, 2, 10, QLatin1Char('0')).arg(QLatin1String(column.suffix));
}

bool positive(const Decimal& value) { return Decimal() < value; }

}  // namespace

Decimal InssTable::computedWidth(int bracket) const {
    const InssBracket& b = brackets.at(bracket);
    // Example: lower 0 and upper 1000 give a width of 1000. If upper is 0 the width is 0, whatever
    // lower holds.
    if (bracket == 0) return positive(b.upper) ? b.upper - b.lower : Decimal();
    if (!positive(b.lower) || !positive(b.upper)) return {};
    // Example: bracket 0 upper 1000, bracket 1 lower 1000,01 and upper 2000 give a width of 1000,
    // not 999,99.
    return b.upper - brackets.at(bracket - 1).upper;
}

Decimal InssTable::computedDeduction(int bracket) const {
    const InssBracket& b = brackets.at(bracket);
    if (bracket == 0) return b.deduction;
    if (!positive(b.rate)) return {};
    const InssBracket& previous = brackets.at(bracket - 1);
    // Example: previous upper 1000, previous rate 7,5, this rate 9 gives a step of 1000 x 1,5 /
    // 100 = 15. Bracket 1 takes 15 and ignores bracket 0's stored deduction. Bracket 2 with upper
    // 2000 and rate 12 gets 60 + 15 = 75.
    const Decimal step = percentOf(previous.upper, b.rate - previous.rate);
    return bracket == 1 ? step : step + previous.deduction;
}

Decimal InssTable::ceiling() const {
    Decimal top = brackets[0].upper;
    for (int i = 1; i < kBrackets; ++i) {
        // Uppers of 0 are ignored, but bracket 0's upper is the starting value even when it is 0.
        if (positive(brackets[i].upper) && top < brackets[i].upper) top = brackets[i].upper;
    }
    return top;
}

InssTable InssTable::load(const settings::IniFile& ini) {
    InssTable table;
    for (const Column& column : kColumns) {
        for (int i = 0; i < kBrackets; ++i) {
            const auto value = text::parseDecimal(ini.readString(kSection, key(i, column)));
            // A missing key or text that does not parse stores 0.
            table.brackets[i].*column.member = value.value_or(Decimal());
        }
    }
    return table;
}

void InssTable::save(settings::IniFile& ini) const {
    for (const Column& column : kColumns) {
        for (int i = 0; i < kBrackets; ++i) {
            ini.writeString(kSection, key(i, column), text::formatDecimal(brackets[i].*column.member));
        }
    }
}

}  // namespace kq::taxpayroll

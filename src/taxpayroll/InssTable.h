#pragma once

#include "base/Decimal.h"

#include <array>

namespace kq::settings {
class IniFile;
}

namespace kq::taxpayroll {

// A progressive INSS table of six brackets, as the user types it. The width and the deduction of a bracket
// are stored values; the rules below compute them when their trigger fields change.
struct InssBracket {
    Decimal lower;
    Decimal upper;
    Decimal width;
    Decimal rate;  // percent
    Decimal deduction;
};

struct InssTable {
    static constexpr int kBrackets = 6;
    std::array<InssBracket, kBrackets> brackets;

    // Bracket 0: upper - lower when upper > 0. Later brackets: upper - the previous bracket's upper, when both
    // limits are above 0 (measured from the previous upper limit, not from this bracket's lower one); else 0.
    Decimal computedWidth(int bracket) const;
    // Bracket 1: previous upper x (rate - previous rate) / 100; later brackets add the previous deduction.
    // 0 when the bracket's rate is not above 0. Bracket 0 has no rule: its stored deduction.
    Decimal computedDeduction(int bracket) const;
    // The largest upper limit, starting from bracket 0's.
    Decimal ceiling() const;

    // Section "INSS" of the settings file: 30 values, 0 when missing or not a number.
    static InssTable load(const settings::IniFile& ini);
    // Lower limits 01 to 06, upper limits, widths, rates, deductions, as decimal text with a comma.
    void save(settings::IniFile& ini) const;
};

}  // namespace kq::taxpayroll

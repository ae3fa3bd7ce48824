#pragma once

#include "taxpayroll/InssTable.h"

#include <QString>

namespace kq::taxpayroll {

struct InssResult {
    std::array<Decimal, InssTable::kBrackets> contributions;  // each rounded to four decimals
    Decimal total;
    Decimal ceiling;
    bool aboveCeiling = false;
    QString formula;  // "((SALARY X RATE)/100) - DEDUCTION", or "VALOR FIXO ESTIPULADO" above the ceiling

    // The total as the screen shows it: two decimals, decimal comma, no grouping.
    QString totalText() const;
};

// The contribution of a salary, bracket by bracket: each bracket taxes the part of the salary that falls in
// its width, in order, until the salary is used up.
InssResult calculateInss(const InssTable& table, const Decimal& salary);

}  // namespace kq::taxpayroll

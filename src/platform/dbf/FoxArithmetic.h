#pragma once

#include "dbf/FoxDialect.h"
#include "dbf/FoxTokens.h"

namespace kq::dbf::fox {

// Rewrites every chain of binary + and - into calls of FOX_ADD(a, b, 'types') and FOX_SUB(a, b, 'types'),
// left to right, innermost parentheses first; an operand is a term of SQLite's tighter operators (* / % ||)
// over values, fields, function calls, parentheses and CASE ... END. 'types' holds the FoxPro type of each
// operand where the statement tells it (C text, N number, D date, T date-time, L logical; X when only the
// value will tell): fields by `fieldType` through the tables the statement names, literals, and the
// functions whose result type is fixed.
void typeArithmetic(TokenList& tokens, const FieldTypeLookup& fieldType);

}  // namespace kq::dbf::fox

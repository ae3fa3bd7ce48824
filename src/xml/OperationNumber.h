#pragma once

#include "sql/Connection.h"

namespace kq::xml {

// Inserts one PLNCUSTO row (the statement's :V_OPER bound here) with the next operation number: the largest
// in the table plus one (1 for an empty table). The number is read, the row appended and the number checked
// for a twin in one transaction; when another writer appended the same number meanwhile, the row is taken
// back and numbered again, so two saving at once never share a number. Answers the number written.
std::int64_t insertWithNextOperation(sql::Connection& connection, const sql::Params& values, const QString& insertStatement);

}  // namespace kq::xml

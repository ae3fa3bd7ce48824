#pragma once

#include "sql/Connection.h"

#include <optional>

namespace kq::xml {

// The operation numbers (V_OPER) of one saving of cost rows: each row gets the largest number in PLNCUSTO
// plus one (1 for an empty table). Each row is numbered and inserted in one transaction that holds PLNCUSTO's
// append lock, so no other program appends a row between the reading of the number and its insert. Between
// rows the next number follows the last one written; the table's largest is read again only when that number
// was taken meanwhile by another program.
class OperationNumbering {
public:
    explicit OperationNumbering(sql::Connection& connection) : connection_(connection) {}

    // Inserts one row with `insertStatement` (its :V_OPER bound here); answers the number written.
    std::int64_t insert(const sql::Params& values, const QString& insertStatement);

private:
    std::int64_t largest();
    bool taken(std::int64_t number);

    sql::Connection& connection_;
    std::optional<std::int64_t> next_;
};

}  // namespace kq::xml

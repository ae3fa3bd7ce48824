#pragma once

#include "sql/Connection.h"

#include <optional>

namespace kq::xml {

// The operation numbers (V_OPER) of one saving of cost rows: each row gets the largest number in PLNCUSTO
// plus one (1 for an empty table). The number is written and then looked up in one transaction; when another
// writer took the same number meanwhile, the row is taken back and numbered again from the table, so that
// two users saving at once never share a number. Between rows the next number follows the last one written,
// the table being read again only when a number turns out to be taken.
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

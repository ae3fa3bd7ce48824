#pragma once

#include "sql/Connection.h"

struct sqlite3_stmt;

namespace kq::dbf {

// The column a result column is, from the type the DBF module declared for it ("NUMERIC(12,3)", "DATE")
// or, for expressions, from the storage class of its first value.
struct ResultColumn {
    sql::Column column;
    bool fromField = false;  // a field of a DBF table (or an expression SQLite gave the field's type)
};
ResultColumn describeColumn(sqlite3_stmt* statement, int column, bool hasRow);
// One value of the current row, in the column's kind. Floating results of expressions are given as the
// decimal of their 15 significant digits, so sums of money come out as the decimals they are. The empty date
// of a DATE or DATETIME column ('' in SQLite) comes out as an invalid QDate / QDateTime.
sql::Value columnValue(sqlite3_stmt* statement, int column, const ResultColumn& described);

}  // namespace kq::dbf

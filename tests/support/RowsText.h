#pragma once

#include "sql/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kq::test {

// A value as the tests write it: "NULL" for NULL, "T" or "F" for a logical, otherwise its text.
QString cellText(const sql::Value& value);

// Each row that `rows` still gives, as its cells' texts joined by `separator`.
QStringList rowTexts(sql::ResultSet& rows, QChar separator);

// All rows that `rows` still gives as one text: cells joined by '|', rows by ';'.
QString rowsText(sql::ResultSet& rows);

// One column of a row and the text it must read as (cellText).
struct ColumnValue {
    QString column;
    QString expected;
};
using ColumnValues = QList<ColumnValue>;

// The columns' names joined by ", ", for the SELECT that reads them.
QString columnList(const ColumnValues& columns);

// The columns of `row` (read in the order of `columns`) that do not read as expected, one line each naming the
// column, what it holds and what was expected; empty when every column matches.
QString columnMismatches(const sql::Row& row, const ColumnValues& columns);

}  // namespace kq::test

#pragma once

#include "sql/Connection.h"

#include <QTextStream>

namespace kq::cli {

// Writes a result's rows as CSV (RFC 4180): a header of the column names as the engine names them, then one
// line a row; dates as YYYY-MM-DD, numbers with a "." decimal point, NULL as an empty field.
void writeCsv(sql::ResultSet& result, QTextStream& stream);

}  // namespace kq::cli

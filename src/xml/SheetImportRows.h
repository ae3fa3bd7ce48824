#pragma once

#include "base/Error.h"
#include "sql/Connection.h"

#include <QDate>
#include <QString>

namespace kq::sheets {
struct Grid;
}

namespace kq::xml {

// A cell that must hold a number or a date and does not: the saving of the cost sheet ends there.
class CellConversionError : public Error {
public:
    using Error::Error;
};

// A row of the cost sheet that the table refuses, as an insert that fails: the others are still saved.
class RowRefused : public Error {
public:
    using Error::Error;
};

// The PAISES values of one grid row: CPAIS from column A, NPAIS from column B. Nothing when column B is empty.
std::optional<sql::Params> countryValues(const sheets::Grid& grid, int row);

// The PLNCUSTO values of one grid row of the cost sheet (column letters A..M), V_OPER left for the caller.
// Throws CellConversionError for a date (B) or number (E, J, K, L, M) that cannot be read, and RowRefused for
// a supplier code (A) that is no number.
sql::Params costValues(const sheets::Grid& grid, int row, const QDate& today);

// The number of a cell in the system's formats (decimal comma, no grouping), as the cost columns read it.
std::optional<Decimal> sheetNumber(const QString& text);
// A money cell with "." grouping marks (columns H and I): the marks left out, 0 when the cell is empty.
std::optional<Decimal> groupedNumber(const QString& text);

}  // namespace kq::xml

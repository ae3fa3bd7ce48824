/*
 * Turns one grid row into the named values for PAISES or PLNCUSTO and reads the sheet's number and
 * date cells. The cell readers throw CellConversionError naming the cell's place, which ends the
 * cost import. A supplier code that is no number throws RowRefused instead, which refuses only
 * that row.
 */
#include "xml/SheetImportRows.h"

#include "base/CodePadding.h"
#include "base/ValueText.h"
#include "sheets/Grid.h"

namespace kq::xml {
namespace {

// Column letters as zero-based grid columns, A = 0 through M = 12.
enum Column { A = 0, B, C, D, E, F, G, H, I, J, K, L, M };

// The fields of the cost table the sheet leaves at zero.
const QStringList kZeroFields = {
    QStringLiteral("C_ANT"),    QStringLiteral("EST_ANT"),   QStringLiteral("EST_ATUAL"), QStringLiteral("BVICMS"),
    QStringLiteral("BC_ICMS"),  QStringLiteral("ALIQ_ICMS"), QStringLiteral("VLR_ICMS"),  QStringLiteral("FR_ALIQ"),
    QStringLiteral("FR_ICMS"),  QStringLiteral("FR_CALC"),   QStringLiteral("ST_MVA"),    QStringLiteral("ST_BASE"),
    QStringLiteral("ST_ICMS"),  QStringLiteral("ST_VLR"),    QStringLiteral("IPI_BASE"),  QStringLiteral("IPI_ALIQ"),
    QStringLiteral("IPI_VLR"),  QStringLiteral("PERC_RED"),  QStringLiteral("VLR_OUTRA"), QStringLiteral("VLR_ISENT"),
    QStringLiteral("VLR_SEG"),  QStringLiteral("VLR_DESC")};

QString columnName(int column) { return QString(QChar(u'A' + column)); }

QString cellPlace(int row, int column) {
    // Shown one-based with a letter: grid row 4, column 1 reads "linha 5, coluna B".
    return QStringLiteral("linha %1, coluna %2").arg(row + 1).arg(columnName(column));
}

Decimal number(const sheets::Grid& grid, int row, int column) {
    const QString text = grid.at(row, column);
    const auto value = sheetNumber(text);
    if (!value)
        throw CellConversionError(
            QStringLiteral("'%1' não é um número válido (%2).").arg(text, cellPlace(row, column)));
    return *value;
}

Decimal grouped(const sheets::Grid& grid, int row, int column) {
    const QString text = grid.at(row, column);
    const auto value = groupedNumber(text);
    if (!value)
        throw CellConversionError(
            QStringLiteral("'%1' não é um número válido (%2).").arg(text, cellPlace(row, column)));
    return *value;
}

QDate date(const sheets::Grid& grid, int row, int column) {
    const QString text = grid.at(row, column);
    const auto value = text::parseDate(text);
    if (!value)
        throw CellConversionError(QStringLiteral("'%1' não é uma data válida (%2).").arg(text, cellPlace(row, column)));
    return *value;
}

}  // namespace

std::optional<Decimal> sheetNumber(const QString& text) {
    // A point refuses the text outright: "1.5" gives nothing while "1,5" goes on to parseDecimal.
    if (text.contains(QLatin1Char('.'))) return std::nullopt;  // a point is no decimal separator here
    return text::parseDecimal(text);
}

std::optional<Decimal> groupedNumber(const QString& text) {
    // A blank or whitespace-only cell counts as 0 here, unlike in sheetNumber.
    if (text.trimmed().isEmpty()) return Decimal::fromInt(0);
    // Every point is dropped before parsing: "1.234,50" is read as "1234,50".
    return sheetNumber(QString(text).remove(QLatin1Char('.')));
}

std::optional<sql::Params> countryValues(const sheets::Grid& grid, int row) {
    // Only column B decides whether the row is saved; an empty column A is still bound as CPAIS.
    if (grid.at(row, B).isEmpty()) return std::nullopt;
    sql::Params values;
    values.set(QStringLiteral("CPAIS"), grid.at(row, A));
    values.set(QStringLiteral("NPAIS"), grid.at(row, B));
    return values;
}

sql::Params costValues(const sheets::Grid& grid, int row, const QDate& today) {
    sql::Params values;
    values.set(QStringLiteral("NOTA"), grid.at(row, C).trimmed());
    values.set(QStringLiteral("DLANC"), today);
    // The cells are converted in the order of these lines, so when several are bad, the message
    // names the first one met in this order, starting with J.
    values.set(QStringLiteral("VRUNIT"), number(grid, row, J).rounded(2));
    values.set(QStringLiteral("QTDE_ENT"), number(grid, row, E).rounded(2));
    values.set(QStringLiteral("FR_VALOR"), grouped(grid, row, H));
    values.set(QStringLiteral("DT_ENT"), date(grid, row, B));
    values.set(QStringLiteral("VLR_DESP"), grouped(grid, row, I));
    values.set(QStringLiteral("CUSTO_T"), number(grid, row, K).rounded(2));
    values.set(QStringLiteral("CUSTO_U"), number(grid, row, M).rounded(2));
    values.set(QStringLiteral("CUSTO_M"), number(grid, row, L).rounded(2));
    const QString code = grid.at(row, D).trimmed();
    // COD_PROD is the trimmed code preceded by what fGeraEspacoCodigo builds from it with width 13
    // and a space.
    values.set(QStringLiteral("COD_PROD"), QString(text::fGeraEspacoCodigo(code, 13, QStringLiteral(" ")) + code));
    // Each zero field is bound like any other value, so it becomes a column of the INSERT built
    // from these names.
    for (const QString& field : kZeroFields) values.set(field, Decimal::fromInt(0));
    // The supplier is read only after all other cells converted, and its failure is RowRefused,
    // not CellConversionError.
    const auto supplier = sheetNumber(grid.at(row, A));
    if (!supplier)
        throw RowRefused(QStringLiteral("'%1' não é um número válido (%2).").arg(grid.at(row, A), cellPlace(row, A)));
    values.set(QStringLiteral("COD_FOR"), *supplier);
    return values;
}

}  // namespace kq::xml

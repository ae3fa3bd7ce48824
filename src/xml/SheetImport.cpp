/*
 * Saves grid rows into PAISES and PLNCUSTO, building each INSERT from the names of the values
 * being bound. Both loops start at row 1, below the heading. Each reported row is counted in the
 * result and passed to the row hook, and progress is called after each row the loop goes through.
 * Errors end the saving or refuse a single row depending on the import and the error's type.
 */
#include "xml/SheetImport.h"

#include "sheets/Grid.h"
#include "sql/Connection.h"
#include "xml/OperationNumber.h"
#include "xml/SheetImportRows.h"

#include <QStringList>

namespace kq::xml {
namespace {

// Columns and :markers come from the same key list in the same order, so each column meets its own
// parameter: keys {A, B} into T give INSERT INTO T (A, B) VALUES (:A, :B).
QString insertStatement(const QString& table, const sql::Params& values) {
    const QStringList fields = values.all().keys();
    QStringList markers;
    for (const QString& field : fields) markers << QLatin1Char(':') + field;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, fields.join(QStringLiteral(", ")),
                                                                  markers.join(QStringLiteral(", ")));
}

// Only values whose text is neither empty nor "0" are listed, so a cost row's many zero fields
// stay out of the report.
QString valuesText(const sql::Params& values) {
    QStringList pairs;
    for (auto it = values.all().cbegin(); it != values.all().cend(); ++it)
        if (!it.value().toText().isEmpty() && it.value().toText() != QStringLiteral("0"))
            pairs << it.key() + QLatin1Char('=') + it.value().toText();
    return pairs.join(QStringLiteral("; "));
}

void report(const SheetImportHooks& hooks, SheetImportResult& result, const SheetRowReport& row) {
    (row.written ? result.written : result.refused) += 1;
    if (hooks.row) hooks.row(row);
}

void progress(const SheetImportHooks& hooks, int row, const sheets::Grid& grid) {
    // The total is rowCount() - 1, the data rows below the heading: a grid of 11 rows gives a
    // total of 10.
    if (hooks.progress) hooks.progress(row, grid.rowCount() - 1);
}

}  // namespace

SheetImportResult importCountries(sql::Connection& connection, const sheets::Grid& grid, const SheetImportHooks& hooks) {
    SheetImportResult result;
    for (int row = 1; row < grid.rowCount(); ++row) {
        if (const auto values = countryValues(grid, row)) {
            try {
                connection.execute(insertStatement(QStringLiteral("PAISES"), *values), *values);
            } catch (const Error& e) {
                report(hooks, result, {row, false, e.message()});
                result.stopped = true;
                result.stopMessage = e.message();
                return result;
            }
            report(hooks, result, {row, true, valuesText(*values)});
        }
        // Reached for rows passed over because column B is empty too, so progress still advances
        // for them.
        progress(hooks, row, grid);
    }
    return result;
}

SheetImportResult importCosts(sql::Connection& connection, const sheets::Grid& grid, const QDate& today,
                              const SheetImportHooks& hooks) {
    SheetImportResult result;
    OperationNumbering numbering(connection);
    for (int row = 1; row < grid.rowCount(); ++row) {
        // A row with an empty column A gets neither a report nor a progress call.
        if (grid.at(row, 0).isEmpty()) continue;
        try {
            sql::Params values = costValues(grid, row, today);
            // V_OPER gets a placeholder before the statement is built so its column and :V_OPER
            // marker are included; OperationNumbering binds the real number.
            values.set(QStringLiteral("V_OPER"), 0);
            const std::int64_t operation = numbering.insert(values, insertStatement(QStringLiteral("PLNCUSTO"), values));
            // The number actually written replaces the placeholder so the report shows it.
            values.set(QStringLiteral("V_OPER"), operation);
            report(hooks, result, {row, true, valuesText(values)});
        } catch (const CellConversionError& e) {
            report(hooks, result, {row, false, e.message()});
            result.stopped = true;
            result.stopMessage = e.message();
            return result;
        } catch (const Error& e) {
            report(hooks, result, {row, false, QStringLiteral("Erro: ") + e.message()});
        }
        progress(hooks, row, grid);
    }
    return result;
}

}  // namespace kq::xml

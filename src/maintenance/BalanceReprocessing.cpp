/*
 * Recomputes each product's stock balance from its movement rows. walkProducts drives the loop
 * over products, and for each code the lambda asks balanceOf, which sums entries and exits through
 * movedQuantity, then writes the result to ITENS. Both helpers reuse the CODIG parameter the walk
 * hands over, so every query touches only the product in hand.
 */
#include "maintenance/BalanceReprocessing.h"

#include "base/Decimal.h"
#include "maintenance/ProductWalk.h"
#include "sql/Connection.h"

namespace kq::maintenance {
namespace {

// Sums QUANT over one product's movements of one kind; when fetch yields no row the answer is a
// default Decimal.
kq::Decimal movedQuantity(sql::Connection& connection, const sql::Params& params, const QString& operation) {
    // `operation` is one of the two fixed letters, never data.
    auto result = connection.query(
        QStringLiteral("SELECT SUM(QUANT) FROM FILANCA WHERE OPERA = '%1' AND CODIG = :CODIG").arg(operation), params);
    sql::Row row;
    return result->fetch(row) ? row[0].toDecimal() : kq::Decimal();
}

kq::Decimal balanceOf(sql::Connection& connection, const sql::Params& params) {
    const kq::Decimal entries = movedQuantity(connection, params, QStringLiteral("E"));
    // A product whose entries are not positive is set to zero at four decimals without reading its
    // exits, so entries 0 and exits 5 give 0.0000, not -5.
    if (entries.compare(kq::Decimal()) <= 0) return kq::Decimal(0, 4);
    // Example: entries 10.5 and exits 3.25 give 7.2500.
    return (entries - movedQuantity(connection, params, QStringLiteral("S"))).rounded(4);
}

}  // namespace

RunCounts reprocessBalances(sql::Connection& connection, const Progress& progress) {
    return walkProducts(connection, progress,
                        QStringLiteral("REPROCESSAMENTO INTERROMPIDO NO PRODUTO %1; NENHUM SALDO FOI ALTERADO."),
                        [&](const sql::Params& code) {
                            // Copied because the walk's parameters are const; the copy adds QUANT
                            // beside CODIG for the update.
                            sql::Params params = code;
                            params.set(QStringLiteral("QUANT"), balanceOf(connection, code));
                            // Answers the number of ITENS rows this code's update reports.
                            return int(connection.execute(
                                QStringLiteral("UPDATE ITENS SET QUANT = :QUANT WHERE CODIG = :CODIG"), params));
                        });
}

}  // namespace kq::maintenance

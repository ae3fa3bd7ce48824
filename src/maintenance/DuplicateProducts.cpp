#include "maintenance/DuplicateProducts.h"

#include "maintenance/ProductWalk.h"
#include "sql/Connection.h"

namespace kq::maintenance {
namespace {

// The first of the product's rows, latest purchase first; false when it has none.
bool latestRow(sql::Connection& connection, const sql::Params& code, sql::Row& row) {
    auto rows = connection.query(
        QStringLiteral("SELECT DTCOM, CGC FROM ITENS WHERE CODIG = :CODIG ORDER BY DTCOM DESC"), code);
    return rows->fetch(row);
}

int removeOlderPurchases(sql::Connection& connection, const sql::Params& code) {
    sql::Row latest;
    if (!latestRow(connection, code, latest) || latest[0].isNull()) return 0;  // no dated row: all alike
    sql::Params params = code;
    params.set(QStringLiteral("DTCOM"), latest[0].toDate());
    // A blank date differs from any date, as the suite compares them.
    return int(connection.execute(
        QStringLiteral("DELETE FROM ITENS WHERE CODIG = :CODIG AND (DTCOM IS NULL OR DTCOM <> :DTCOM)"), params));
}

int removeOtherSuppliers(sql::Connection& connection, const sql::Params& code) {
    sql::Row first;
    if (!latestRow(connection, code, first)) return 0;
    sql::Params params = code;
    params.set(QStringLiteral("CGC"), first[1].toText());
    return int(connection.execute(QStringLiteral("DELETE FROM ITENS WHERE CODIG = :CODIG AND CGC <> :CGC"), params));
}

}  // namespace

RunCounts removeDuplicateProducts(sql::Connection& connection, const Progress& progress) {
    return walkProducts(connection, progress,
                        QStringLiteral("EXCLUSÃO INTERROMPIDA NO PRODUTO %1; NENHUM PRODUTO FOI EXCLUÍDO."),
                        [&](const sql::Params& code) {
                            return removeOlderPurchases(connection, code) + removeOtherSuppliers(connection, code);
                        });
}

}  // namespace kq::maintenance

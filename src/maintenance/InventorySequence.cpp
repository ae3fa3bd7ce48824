/*
 * Renumbers arq_inv codes to follow the order of descriptions in a chosen folder table.
 * requireFolderTable checks the name, the descriptions are read in rowid order, and each one's
 * position becomes codin for the arq_inv rows with that disc, all in one transaction.
 */
#include "maintenance/InventorySequence.h"

#include "sql/Connection.h"
#include "maintenance/TableNames.h"

namespace kq::maintenance {
namespace {

QList<sql::Value> descriptions(sql::Connection& connection, const QString& table) {
    // The name was checked as a plain table name of the folder before it reaches the statement.
    auto rows = connection.query(QStringLiteral("SELECT disc FROM %1 ORDER BY rowid").arg(table), {});
    QList<sql::Value> result;
    sql::Row row;
    while (rows->fetch(row)) result << row[0];
    return result;
}

}  // namespace

RunCounts adjustInventorySequence(sql::Connection& connection, const QString& walked, const Progress& progress) {
    // Its answer, not walked, is what reaches the statement.
    const QString table = requireFolderTable(connection, walked);
    RunCounts counts;
    sql::Transaction transaction(connection);
    const QList<sql::Value> discs = descriptions(connection, table);
    counts.read = int(discs.size());
    report(progress, 0, counts.read);
    sql::Params params;
    // Positions are 1-based: the third description sets codin to "3". A description that repeats
    // in the table is updated once for each occurrence, so its rows end with the later number.
    for (int n = 1; n <= counts.read; ++n) {
        params.set(QStringLiteral("CODIN"), QString::number(n));
        params.set(QStringLiteral("DISC"), discs[n - 1].toText());
        // written sums the rows each statement touched, so it can differ from read.
        counts.written += int(connection.execute(QStringLiteral("UPDATE arq_inv SET codin = :CODIN WHERE disc = :DISC"), params));
        report(progress, n, counts.read);
    }
    transaction.commit();
    return counts;
}

}  // namespace kq::maintenance

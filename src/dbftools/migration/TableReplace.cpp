/*
 * Wraps a table-wide change in one transaction of the given connection. Any kq::Error is rethrown
 * as a plain Error whose message ends with the unchanged-table note. RunStopped is let through
 * untouched. replaceTable adds the DELETE before the fill. writeRecord refuses a failed record
 * only while the connection still reports an open transaction.
 */
#include "dbftools/migration/TableReplace.h"

#include "dbftools/migration/MigrationRun.h"
#include "sql/Connection.h"

namespace kq::migration {

QString tableUnchangedNote(const QString& table) {
    return QStringLiteral("Nenhuma alteração foi gravada na tabela %1.").arg(table);
}

void changeInOneTransaction(sql::Connection& connection, const QString& table, const std::function<void()>& work) {
    try {
        // The transaction is scoped. When `work` throws, leaving the try destroys it before
        // commit.
        sql::Transaction transaction(connection);
        work();
        transaction.commit();
    } catch (const RunStopped&) {
        throw;
    } catch (const Error& e) {
        // The rethrow is a plain Error, so callers no longer see the original type. A message "x"
        // becomes "x", a carriage return, then the note for the table.
        throw Error(e.message() + u'\r' + tableUnchangedNote(table));
    }
}

void replaceTable(sql::Connection& connection, const QString& table, const std::function<void()>& fill) {
    changeInOneTransaction(connection, table, [&] {
        // The DELETE runs first, in the same transaction, so a failed fill leaves the old rows in
        // place.
        connection.execute(QStringLiteral("DELETE FROM %1").arg(table), {});
        fill();
    });
}

bool writeRecord(sql::Connection& connection, const std::function<void()>& write,
                 const std::function<void(const QString&)>& refusal) {
    try {
        write();
        return true;
    } catch (const Error& e) {
        // inTransaction is checked after the failure, and an ended transaction rethrows the
        // original error.
        if (!connection.inTransaction()) throw;
        refusal(e.message());
        return false;
    }
}

}  // namespace kq::migration

#include "dbftools/migration/TableReplace.h"

#include "base/Error.h"
#include "sql/Connection.h"

namespace kq::migration {

QString tableUnchangedNote(const QString& table) {
    return QStringLiteral("Nenhuma alteração foi gravada na tabela %1.").arg(table);
}

void replaceTable(sql::Connection& connection, const QString& table, const std::function<void()>& fill) {
    try {
        sql::Transaction transaction(connection);
        connection.execute(QStringLiteral("DELETE FROM %1").arg(table), {});
        fill();
        transaction.commit();
    } catch (const Error& e) {
        throw Error(e.message() + u'\r' + tableUnchangedNote(table));
    }
}

bool writeRecord(sql::Connection& connection, const std::function<void()>& write,
                 const std::function<void(const QString&)>& refusal) {
    try {
        write();
        return true;
    } catch (const Error& e) {
        if (!connection.inTransaction()) throw;
        refusal(e.message());
        return false;
    }
}

}  // namespace kq::migration

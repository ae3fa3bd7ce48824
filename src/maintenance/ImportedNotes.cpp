/*
 * Marks every arq_ent1 row as imported with one unfiltered UPDATE that binds "S" to o1, and
 * answers the affected row count.
 */
#include "maintenance/ImportedNotes.h"

#include "sql/Connection.h"

namespace kq::maintenance {

std::int64_t markEntryNotesImported(sql::Connection& connection) {
    sql::Params params;
    params.set(QStringLiteral("O1"), QStringLiteral("S"));
    return connection.execute(QStringLiteral("UPDATE arq_ent1 SET o1 = :O1"), params);
}

}  // namespace kq::maintenance

#pragma once

#include "maintenance/RunCounts.h"

namespace kq::sql {
class Connection;
}

namespace kq::maintenance {

// "COPIA TABELA DBF": every row of the table `typed` (a plain table name of the connection's folder), in
// file order, inserted into its update table `typed`.ATU, each field of the update table taking the source
// field of its name (see copiedValue). Checked before anything is written: the update table exists and the
// source has all its fields. One transaction: a value that does not fit its field stops the copy naming
// table, field and record, and nothing of the copy stays. `read` counts source rows, `written` rows inserted.
RunCounts copyIntoUpdateTable(sql::Connection& connection, const QString& typed, const Progress& progress = {});

inline const QString kCopyAskTitle = QStringLiteral("INFORME NOME DA TABELA:");
inline const QString kCopyDone = QStringLiteral("COPIA CONCLUIDA");

}  // namespace kq::maintenance

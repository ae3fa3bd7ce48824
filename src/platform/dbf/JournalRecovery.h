#pragma once

#include "dbf/DbfTable.h"

#include <QString>
#include <QStringList>

namespace kq::dbf {

// What the roll-back of the abandoned transactions of a folder did.
struct Recovery {
    QStringList restored;     // the tables whose contents changed, by their table names
    QStringList reindexed;    // those of them whose .CDX/.NTX files were rebuilt from the restored records
    QStringList notReindexed; // one line each for a table whose index files could not be rebuilt, with the reason
    // What the user is told (Portuguese), or empty when nothing was rolled back.
    QString notice() const;
};

// Rolls back the transactions of `folder` whose programs ended in the middle of them (a journal whose
// owner lock can be had): the records they changed get their bytes back, the records they appended are
// marked deleted, the tables are made durable and the journal goes. The restore writes the records alone;
// then the index files of every table it changed are rebuilt from its records. Throws kq::Error, keeping the
// journal, when a table cannot be restored.
Recovery rollBackAbandonedTransactions(const QString& folder, const TableOptions& options);

}  // namespace kq::dbf

#pragma once

#include "dbf/DbfTable.h"

#include <QString>
#include <QStringList>

namespace kq::dbf {

// Rolls back the transactions of `folder` whose programs ended in the middle of them (a journal whose
// owner lock can be had): the records they changed get their bytes back, the records they appended are
// marked deleted, the tables are made durable and the journal goes. Answers the tables whose contents
// changed, by their table names. Throws kq::Error, keeping the journal, when a table cannot be restored.
QStringList rollBackAbandonedTransactions(const QString& folder, const TableOptions& options);

}  // namespace kq::dbf

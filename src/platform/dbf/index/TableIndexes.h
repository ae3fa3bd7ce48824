#pragma once

#include "dbf/DbfTable.h"
#include "dbf/index/IndexEntry.h"

#include <QList>
#include <QStringList>

namespace kq::dbf::index {

// What the check of one index file found.
struct IndexFileCheck {
    QString path;
    int tags = 0;
    QStringList mismatches;  // one line each; empty when the file is true to the table
};

// Checks every tag of every index file of the table (see tableIndexFiles) against its records.
QList<IndexFileCheck> checkTableIndexes(const QString& tablePath, const TableOptions& options = {});

// Rebuilds every index file of the table from its records, with the same tags, keys, FOR conditions and
// options, each file written whole beside the old one before any old one is replaced. Holds the table alone
// while it works: throws kq::Error, changing nothing, while another program has the table open, and when a
// tag's expression cannot be evaluated. Answers the files rebuilt.
QStringList reindexTable(const QString& tablePath, const TableOptions& options = {});

// Writes the structural .CDX of a table (its own name, beside it) with `tags` filled from its records, and marks
// the table as having one, as Visual FoxPro does.
void createStructuralCdx(const QString& tablePath, const QList<TagDefinition>& tags);

}  // namespace kq::dbf::index

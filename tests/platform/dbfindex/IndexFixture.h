#pragma once

#include "dbf/DbfTable.h"
#include "dbf/TableCreator.h"
#include "dbf/index/IndexMaintainer.h"
#include "sql/Value.h"

#include <QTemporaryDir>
#include <memory>

namespace kq::test {

// Changes one field of a record the way a program that ignores the index files does: the bytes written straight
// into the table file.
void writeBehindIndexes(const QString& tablePath, quint32 recno, int field, const sql::Value& value);

// A table in a temporary folder with index files, written through the engine's file layer the way a statement
// would: the files the table finds beside it are kept by the table's own writes, any other by an IndexMaintainer.
class IndexedTable {
public:
    IndexedTable(const QList<dbf::FieldSpec>& fields, dbf::TableFormat format = dbf::TableFormat::VisualFoxPro);

    QString tablePath() const { return dir_.filePath(QStringLiteral("ITENS.DBF")); }
    QString indexPath(const QString& suffix) const { return dir_.filePath(QStringLiteral("ITENS.") + suffix); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }
    dbf::DbfTable& table() { return *table_; }

    // Appends records without an index (the data an index is then built from).
    quint32 appendPlain(const QList<sql::Value>& values);
    // Opens the index files at `paths`; later writes keep them. `candidates` name the tags that refuse
    // duplicate keys.
    void attach(const QStringList& paths, const QStringList& candidates = {});
    quint32 append(const QList<sql::Value>& values);
    void update(quint32 recno, const QString& field, const sql::Value& value);
    void setDeleted(quint32 recno, bool deleted);
    // Ends the statement: releases the table's locks and writes the index's changed pages.
    void commit();

private:
    QByteArray image(const QList<sql::Value>& values);
    void rewrite(quint32 recno, const std::function<void(QByteArray&)>& change);
    void checkCandidates(quint32 recno, const QByteArray& record);

    QTemporaryDir dir_;
    std::unique_ptr<dbf::DbfTable> table_;
    std::vector<std::unique_ptr<dbf::index::IndexFile>> indexes_;
    std::vector<std::unique_ptr<dbf::index::IndexMaintainer>> maintainers_;
    std::vector<bool> keptByTable_;
};

}  // namespace kq::test

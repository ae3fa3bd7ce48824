/*
 * Builds an indexed test table in a temporary folder and writes to it the way a statement would.
 * IndexedTable creates the table, and attach reopens it with the given index files and one
 * IndexMaintainer per file. After that, append, update and setDeleted share one path: build the
 * new record image, let the maintainers of files the table does not keep itself check candidate
 * keys, write the record, then report the change to those same maintainers. commit ends the
 * table's statement and flushes every maintainer. writeBehindIndexes instead patches the table
 * file directly, outside any of this.
 */
#include "IndexFixture.h"

#include "base/Error.h"
#include "TestFiles.h"
#include "dbf/index/FolderIndexSettings.h"
#include "dbf/index/TableIndexFiles.h"

#include <QFile>

namespace kq::test {

void writeBehindIndexes(const QString& tablePath, quint32 recno, int field, const sql::Value& value) {
    QByteArray image;
    qint64 at = 0;
    {
        // The table lives only in this block, so it is closed before the file is opened again for
        // the raw write below.
        dbf::DbfTable table(tablePath, QStringLiteral("T"), {});
        const uchar* record = table.record(recno);
        image = QByteArray(reinterpret_cast<const char*>(record), table.structure().recordLength);
        table.encode(field, value, image, false);
        // Records are numbered from 1 and follow the header. For example, headerLength 296,
        // recordLength 50 and recno 3 give 296 + 2 * 50 = 396.
        at = table.structure().headerLength + qint64(recno - 1) * table.structure().recordLength;
    }
    QFile file(tablePath);
    if (!file.open(QIODevice::ReadWrite) || !file.seek(at) || file.write(image) != image.size())
        throw Error(QStringLiteral("could not write %1").arg(tablePath));
}

IndexedTable::IndexedTable(const QList<dbf::FieldSpec>& fields, dbf::TableFormat format) {
    dbf::createTable(tablePath(), format, fields, 0x03);
    table_ = std::make_unique<dbf::DbfTable>(tablePath(), QStringLiteral("ITENS"), dbf::TableOptions{});
}

QByteArray IndexedTable::image(const QList<sql::Value>& values) {
    // Starting from a blank record leaves blank every field past values.size(); value i is encoded
    // into field i.
    QByteArray image = table_->codec().blankRecord();
    for (int i = 0; i < values.size(); ++i) table_->encode(i, values[i], image, true);
    return image;
}

quint32 IndexedTable::appendPlain(const QList<sql::Value>& values) { return table_->append(image(values)); }

// The table keeps the index files it finds beside it (its own .CDX, .NTX files named after it) on its writes and
// refuses duplicates in the tags the folder's settings name candidates; the fixture keeps the others the same way
// and checks their candidate tags before a write.
void IndexedTable::attach(const QStringList& paths, const QStringList& candidates) {
    // Maintainers hold references to the table and to their IndexFile, so they are cleared before
    // the index files, and all of them before the table is reset.
    table_->finish(true);
    maintainers_.clear();
    indexes_.clear();
    keptByTable_.clear();
    table_.reset();
    // For example, candidates {CODIGO, NOME} give the line CANDIDATAS=CODIGO,NOME. With no
    // candidates no settings file is written, and one written by an earlier attach stays.
    const QByteArray settings = QStringLiteral("[ITENS]\r\nCANDIDATAS=%1\r\n").arg(candidates.join(QLatin1Char(','))).toLatin1();
    if (!candidates.isEmpty() && !writeFile(filePath(dbf::index::kFolderIndexSettingsFile), settings))
        throw Error(QStringLiteral("could not write the folder's index settings"));
    // The table is reopened only after the settings are written, so the new table sees them.
    table_ = std::make_unique<dbf::DbfTable>(tablePath(), QStringLiteral("ITENS"), dbf::TableOptions{});
    const QStringList found = dbf::index::tableIndexFiles(tablePath());
    for (const QString& path : paths) {
        indexes_.push_back(dbf::index::IndexFile::open(path));
        maintainers_.push_back(std::make_unique<dbf::index::IndexMaintainer>(*indexes_.back(), *table_, candidates));
        // Paths are matched as exact strings against the files the table finds. A maintainer whose
        // file is kept by the table is still built, but append and rewrite never call it; only
        // commit flushes it.
        keptByTable_.push_back(found.contains(path));
    }
}

// This runs before the record is written, and only for the maintainers of files the table does not
// keep.
void IndexedTable::checkCandidates(quint32 recno, const QByteArray& record) {
    for (size_t i = 0; i < maintainers_.size(); ++i)
        if (!keptByTable_[i]) maintainers_[i]->checkCandidates(recno, record);
}

quint32 IndexedTable::append(const QList<sql::Value>& values) {
    const QByteArray record = image(values);
    // The record number is predicted as the next one after the current count, because the check
    // comes before append assigns it.
    checkCandidates(table_->recordCount() + 1, record);
    const quint32 recno = table_->append(record);
    for (size_t i = 0; i < maintainers_.size(); ++i)
        if (!keptByTable_[i]) maintainers_[i]->appended(recno, record);
    return recno;
}

void IndexedTable::rewrite(quint32 recno, const std::function<void(QByteArray&)>& change) {
    // The locked record's old bytes are kept, because changed() needs both the old and the new
    // image to move the keys.
    const QByteArray before = table_->lockRecord(recno);
    QByteArray after = before;
    change(after);
    checkCandidates(recno, after);
    table_->writeRecord(recno, after);
    for (size_t i = 0; i < maintainers_.size(); ++i)
        if (!keptByTable_[i]) maintainers_[i]->changed(recno, before, after);
}

void IndexedTable::update(quint32 recno, const QString& field, const sql::Value& value) {
    const int index = table_->structure().fieldIndex(field);
    rewrite(recno, [&](QByteArray& image) { table_->encode(index, value, image, true); });
}

void IndexedTable::setDeleted(quint32 recno, bool deleted) {
    // Byte 0 is the deletion flag: '*' marks the record deleted and a space marks it live.
    rewrite(recno, [&](QByteArray& image) { image[0] = deleted ? '*' : ' '; });
}

void IndexedTable::commit() {
    // The table's statement is finished first; then every maintainer, including those for
    // table-kept files, writes its pages.
    table_->finish(true);
    for (auto& m : maintainers_) m->flush();
}

}  // namespace kq::test

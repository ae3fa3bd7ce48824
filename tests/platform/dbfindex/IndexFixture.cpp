#include "IndexFixture.h"

namespace kq::test {

IndexedTable::IndexedTable(const QList<dbf::FieldSpec>& fields, dbf::TableFormat format) {
    dbf::createTable(tablePath(), format, fields, 0x03);
    table_ = std::make_unique<dbf::DbfTable>(tablePath(), QStringLiteral("ITENS"), dbf::TableOptions{});
}

QByteArray IndexedTable::image(const QList<sql::Value>& values) {
    QByteArray image = table_->codec().blankRecord();
    for (int i = 0; i < values.size(); ++i) table_->encode(i, values[i], image, true);
    return image;
}

quint32 IndexedTable::appendPlain(const QList<sql::Value>& values) { return table_->append(image(values)); }

void IndexedTable::attach(const QStringList& paths, const QStringList& candidates) {
    table_->finish(true);
    maintainers_.clear();
    indexes_.clear();
    for (const QString& path : paths) {
        indexes_.push_back(dbf::index::IndexFile::open(path));
        maintainers_.push_back(std::make_unique<dbf::index::IndexMaintainer>(*indexes_.back(), *table_, candidates));
    }
}

quint32 IndexedTable::append(const QList<sql::Value>& values) {
    const QByteArray record = image(values);
    for (auto& m : maintainers_) m->checkCandidates(table_->recordCount() + 1, record);
    const quint32 recno = table_->append(record);
    for (auto& m : maintainers_) m->appended(recno, record);
    return recno;
}

void IndexedTable::rewrite(quint32 recno, const std::function<void(QByteArray&)>& change) {
    const QByteArray before = table_->lockRecord(recno);
    QByteArray after = before;
    change(after);
    for (auto& m : maintainers_) m->checkCandidates(recno, after);
    table_->writeRecord(recno, after);
    for (auto& m : maintainers_) m->changed(recno, before, after);
}

void IndexedTable::update(quint32 recno, const QString& field, const sql::Value& value) {
    const int index = table_->structure().fieldIndex(field);
    rewrite(recno, [&](QByteArray& image) { table_->encode(index, value, image, true); });
}

void IndexedTable::setDeleted(quint32 recno, bool deleted) {
    rewrite(recno, [&](QByteArray& image) { image[0] = deleted ? '*' : ' '; });
}

void IndexedTable::commit() {
    table_->finish(true);
    for (auto& m : maintainers_) m->flush();
}

}  // namespace kq::test

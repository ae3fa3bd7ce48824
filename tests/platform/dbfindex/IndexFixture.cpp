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

void IndexedTable::attach(const QString& path) {
    table_->finish(true);
    index_ = dbf::index::IndexFile::open(path);
    maintainer_ = std::make_unique<dbf::index::IndexMaintainer>(*index_, *table_);
}

quint32 IndexedTable::append(const QList<sql::Value>& values) {
    const QByteArray record = image(values);
    maintainer_->checkCandidates(table_->recordCount() + 1, record);
    const quint32 recno = table_->append(record);
    maintainer_->appended(recno, record);
    return recno;
}

void IndexedTable::rewrite(quint32 recno, const std::function<void(QByteArray&)>& change) {
    const QByteArray before = table_->lockRecord(recno);
    QByteArray after = before;
    change(after);
    maintainer_->checkCandidates(recno, after);
    table_->writeRecord(recno, after);
    maintainer_->changed(recno, before, after);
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
    if (index_) index_->flush();
}

}  // namespace kq::test

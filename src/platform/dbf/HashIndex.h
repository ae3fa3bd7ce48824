#pragma once

#include "dbf/DbfTable.h"

#include <QByteArray>
#include <QHash>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3_value;

namespace kq::dbf {

// Record numbers by the value of one field, for equality and IN lookups. Character keys ignore trailing
// blanks (as "=" does); numbers and dates are keyed by their value, a blank number as zero and a blank date
// as the empty date. Built by one pass over the file and
// valid while the file's stamp is unchanged; our own writes keep it current.
class HashIndex {
public:
    static bool canIndex(const Field& field);
    HashIndex(DbfTable& table, int fieldIndex);

    const FileStamp& stamp() const { return stamp_; }
    void setStamp(const FileStamp& stamp) { stamp_ = stamp; }

    QByteArray keyOfRecord(const uchar* record) const;
    // The key an SQL value would have in this field, or nothing when no record can equal it.
    std::optional<QByteArray> keyOfValue(sqlite3_value* value) const;
    const std::vector<quint32>* find(const QByteArray& key) const;
    // Keeps the index current after we rewrote or appended a record.
    void update(quint32 recordNumber, const std::optional<QByteArray>& oldKey, const QByteArray& newKey);

private:
    const Field field_;
    // Shared with the table it was built on: the index lives on between statements, the open table does not.
    std::shared_ptr<const FieldCodec> codec_;
    FileStamp stamp_;
    QHash<QByteArray, std::vector<quint32>> records_;
};

}  // namespace kq::dbf

/*
 * Keeps an in-memory map from one field's normalized key to the record numbers holding it, each
 * list kept in ascending order. The constructor fills it in one pass over the table. keyOfRecord
 * and keyOfValue put stored bytes and SQL values into the same key form, so find can answer an
 * equality lookup with one hash probe. update moves a record from one list to another after a
 * write, and the stamp records which state of the file the map describes.
 */
#include "dbf/HashIndex.h"

#include "base/Decimal.h"
#include "dbf/Bytes.h"
#include "dbf/FieldCodec.h"
#include "dbf/NumberField.h"

#include <algorithm>
#include <sqlite3.h>

namespace kq::dbf {

namespace {

QByteArray trimmedRight(const char* p, int n) {
    while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0')) --n;
    return QByteArray(p, n);
}

}  // namespace

bool HashIndex::canIndex(const Field& field) {
    // Binary character fields are excluded, and so is every other field type not listed here.
    return (field.type == 'C' && !field.isBinary()) || field.type == 'N' || field.type == 'F' ||
           field.type == 'D' || field.type == 'I';
}

HashIndex::HashIndex(DbfTable& table, int fieldIndex)
    : field_(table.structure().fields[fieldIndex]), codec_(table.sharedCodec()) {
    stamp_ = table.stamp();
    const quint32 count = table.recordCount();
    // Reservation is capped at 2^20 entries, so a huge record count in the header does not
    // allocate everything up front.
    records_.reserve(qMin<quint32>(count, 1u << 20));
    for (quint32 n = 1; n <= count; ++n) {
        const uchar* r = table.record(n);
        // A missing record ends the pass, and records after it are not indexed.
        if (!r) break;
        // Deleted records and null fields are never put in the map, so find never returns them.
        if (DbfTable::isDeleted(r) || codec_->isNull(field_, r)) continue;
        records_[keyOfRecord(r)].push_back(n);
    }
}

QByteArray HashIndex::keyOfRecord(const uchar* record) const {
    const char* p = reinterpret_cast<const char*>(record + field_.offset);
    switch (field_.type) {
    case 'C':
    case 'D': return trimmedRight(p, field_.length);
    // An integer field holds a little-endian 32-bit value, and its key is that value's decimal
    // text.
    case 'I': return QByteArray::number(qint32(readLe32(record + field_.offset)));
    default: {
        const NumberField number = NumberField::read(p, field_.length);
        switch (number.kind) {
        case NumberField::Kind::Exact: return numberKey(number.exact());
        case NumberField::Kind::Large: return numberKey(number.approximate);
        case NumberField::Kind::Null: break;
        }
        return {};  // no lookup value has the empty key
    }
    }
}

std::optional<QByteArray> HashIndex::keyOfValue(sqlite3_value* value) const {
    const int type = sqlite3_value_type(value);
    // NULL equals nothing, so it has no key.
    if (type == SQLITE_NULL) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    const QString s = text ? QString::fromUtf8(text, sqlite3_value_bytes(value)) : QString();
    switch (field_.type) {
    case 'C': {
        // A blob compared with a character field matches no record.
        if (type == SQLITE_BLOB) return std::nullopt;
        const auto bytes = codepage::tryEncode(codec_->codePage(), s);
        // Text the table's code page cannot encode cannot equal any stored value.
        if (!bytes) return std::nullopt;
        return trimmedRight(bytes->constData(), int(bytes->size()));
    }
    case 'D': {
        if (s.trimmed().isEmpty()) return QByteArray();  // the empty date, as a blank field's key
        const QDate date = QDate::fromString(s.left(10), Qt::ISODate);
        // Only a plain YYYY-MM-DD text is accepted, so anything longer, such as a date with a
        // time, gets no key.
        if (!date.isValid() || s.size() > 10) return std::nullopt;
        return dbfDateText(date);
    }
    default:
        if (type == SQLITE_INTEGER) return numberKey(Decimal::fromInt(sqlite3_value_int64(value)));
        if (type == SQLITE_FLOAT) return numberKey(sqlite3_value_double(value));
        // Integers, floats and numeric text all go through numberKey, and text that does not parse
        // as a decimal matches nothing.
        if (auto parsed = Decimal::parse(s)) return numberKey(*parsed);
        return std::nullopt;
    }
}

const std::vector<quint32>* HashIndex::find(const QByteArray& key) const {
    const auto it = records_.constFind(key);
    // The pointer refers into the hash and may be invalidated by a later update, which can insert
    // a key.
    return it == records_.constEnd() ? nullptr : &it.value();
}

void HashIndex::update(quint32 recordNumber, const std::optional<QByteArray>& oldKey, const QByteArray& newKey) {
    // An unchanged key needs no work; oldKey is empty for an appended record.
    if (oldKey && *oldKey == newKey) return;
    if (oldKey) {
        auto it = records_.find(*oldKey);
        if (it != records_.end()) {
            auto& list = it.value();
            // The record leaves its old list, and a list that becomes empty stays in the hash
            // under the old key.
            list.erase(std::remove(list.begin(), list.end(), recordNumber), list.end());
        }
    }
    auto& list = records_[newKey];
    // lower_bound keeps the list in ascending record order.
    list.insert(std::lower_bound(list.begin(), list.end(), recordNumber), recordNumber);
}

}  // namespace kq::dbf

#pragma once

#include "dbf/index/IndexEntry.h"
#include "dbf/index/KeyExpression.h"

#include <optional>

namespace kq::dbf::index {

// A tag's expressions compiled against a table, giving each record's key bytes as the index file stores them:
// character keys in the table's code page at the expression's width; CDX numbers and dates as ordered 8-byte
// doubles (dates as Julian day numbers); NTX numbers as ordered STR() text, NTX dates as DTOS text.
class TagKeys {
public:
    // Throws kq::Error naming the tag and the expression it cannot evaluate.
    TagKeys(const TagDefinition& tag, const TableStructure& structure, IndexFormat format);

    const TagDefinition& tag() const { return tag_; }
    KeyType keyType() const { return key_.type(); }
    int keyLength() const { return keyLength_; }
    int keyDecimals() const { return key_.type() == KeyType::Numeric ? key_.decimals() : 0; }
    // The byte that pads a key on the right (blank for character keys), which leaf nodes leave out.
    char padByte() const { return key_.type() == KeyType::Character ? ' ' : '\0'; }

    // The record's key, or nothing when the FOR condition leaves the record out.
    std::optional<QByteArray> keyOf(const RecordView& record) const;
    QByteArray encode(const KeyValue& value) const;

private:
    TagDefinition tag_;
    IndexFormat format_;
    KeyExpression key_;
    std::optional<KeyExpression> for_;
    int keyLength_ = 0;
};

// The ordered bytes of a number in a CDX key.
QByteArray cdxNumberKey(double value);
// The ordered text of a number in an NTX key: zero-filled, negatives with complemented digits after a ','.
QByteArray ntxNumberKey(double value, int width, int decimals);

}  // namespace kq::dbf::index

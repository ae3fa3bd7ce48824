#pragma once

#include "firebird/FbClient.h"
#include "firebird/FbTextCodec.h"
#include "sql/Connection.h"

#include <vector>

namespace kq::firebird::detail {

// Reads the rows of a statement's output message into Values: NUMERIC/DECIMAL as exact decimals, CHAR as
// stored (blank-padded), text BLOBs as text and other BLOBs as bytes, NULL as a null Value.
class OutputRow {
public:
    OutputRow(Firebird::IMessageMetadata* metadata, const TextCodec& codec);

    const QList<sql::Column>& columns() const { return columns_; }
    Firebird::IMessageMetadata* metadata() const { return metadata_; }
    unsigned char* buffer() { return buffer_.empty() ? nullptr : buffer_.data(); }
    // The row now in the buffer. BLOB values are read through the attachment within the transaction.
    sql::Row read(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction) const;

private:
    struct Field {
        unsigned type;
        int scale;
        unsigned subType;
        unsigned charSet;
        unsigned length;
        unsigned offset;
        unsigned nullOffset;
    };

    sql::Value readField(const Field& field, Firebird::IAttachment* attachment,
                         Firebird::ITransaction* transaction) const;
    QString decodeText(const Field& field, QByteArrayView bytes) const;

    Firebird::IMessageMetadata* metadata_;
    const TextCodec& codec_;
    std::vector<Field> fields_;
    QList<sql::Column> columns_;
    std::vector<unsigned char> buffer_;
};

// All rows of a statement, read before its transaction ended.
class BufferedResultSet : public sql::ResultSet {
public:
    BufferedResultSet(QList<sql::Column> columns, std::vector<sql::Row> rows)
        : columns_(std::move(columns)), rows_(std::move(rows)) {}
    const QList<sql::Column>& columns() const override { return columns_; }
    bool fetch(sql::Row& row) override;

private:
    QList<sql::Column> columns_;
    std::vector<sql::Row> rows_;
    std::size_t next_ = 0;
};

}  // namespace kq::firebird::detail

#pragma once

#include "base/CodePages.h"
#include "dbf/TableStructure.h"
#include "sql/Value.h"

#include <QByteArray>
#include <functional>

namespace kq::dbf {

class MemoFile;

// Turns the bytes of one field into a value and back, in the table's code page. Values written are coerced
// to the field: text cut to the width, numbers rounded to the field's decimals (halves away from zero).
class FieldCodec {
public:
    FieldCodec(QString tableName, const TableStructure& structure, codepage::CodePage codePage);

    codepage::CodePage codePage() const { return codePage_; }
    const TableStructure& structure() const { return structure_; }

    bool isNull(const Field& field, const uchar* record) const;
    // `memo` may be null for tables without a memo file (memo fields then read as NULL). A blank number is
    // zero; a blank date or date-time is the empty one (an invalid QDate / QDateTime), not NULL: only a
    // field flagged in _NullFlags is NULL.
    sql::Value decode(const Field& field, const uchar* record, MemoFile* memo, quint32 recordNumber) const;

    // Writes `value` into the field's bytes of `record`. Memo contents go through `storeMemo` (data,
    // isText) -> block. Throws kq::Error naming table and field when the value does not fit.
    using MemoStore = std::function<quint32(const QByteArray&, bool)>;
    void encode(const Field& field, const sql::Value& value, uchar* record, const MemoStore& storeMemo,
                bool nullMeansBlank) const;

    // A blank record: live flag, blanks in character-stored fields, zeros in binary ones.
    QByteArray blankRecord() const;
    // The bytes a number takes in an N/F field, or an error naming table and field.
    QByteArray formatNumber(const Field& field, const Decimal& number) const;
    QString decodeText(QByteArrayView bytes) const { return codepage::decode(codePage_, bytes); }

private:
    [[noreturn]] void fail(const Field& field, const QString& what) const;
    void encodeNull(const Field& field, uchar* record, bool nullMeansBlank) const;
    void encodeText(const Field& field, const sql::Value& value, uchar* record) const;
    void encodeDate(const Field& field, const sql::Value& value, uchar* p) const;
    void encodeLogical(const Field& field, const sql::Value& value, uchar* p) const;
    void encodeBinaryNumber(const Field& field, const sql::Value& value, uchar* p) const;
    void encodeMemo(const Field& field, const sql::Value& value, uchar* p, const MemoStore& storeMemo) const;
    Decimal numberOf(const Field& field, const sql::Value& value) const;
    QDateTime dateOf(const Field& field, const sql::Value& value) const;
    void setNull(const Field& field, uchar* record, bool isNull) const;
    void setBit(uchar* record, int bit, bool on) const;
    bool bit(const uchar* record, int bit) const;

    QString tableName_;
    TableStructure structure_;
    codepage::CodePage codePage_;
};

// Date conversions of the D and T fields.
QDate parseDbfDate(QByteArrayView eight);
// The eight digits "yyyyMMdd" of a D field; empty for an invalid date or one outside the years 1 to 9999.
QByteArray dbfDateText(const QDate& date);
qint64 julianDay(const QDate& date);

}  // namespace kq::dbf

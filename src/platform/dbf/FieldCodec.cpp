/*
 * Converts DBF record bytes to sql::Value and back, field by field, according to the field's
 * one-letter type. Text is held in the table's code page. Numbers are space-padded text or
 * little-endian binary, and dates are YYYYMMDD text or a Julian day plus milliseconds. Memo-style
 * fields hold a block number that is resolved through a MemoFile. When the structure has a
 * null-flags field, its bits mark null values, and for V and Q fields they also mark a value
 * shorter than the field. decode reads; encode dispatches to helpers that write into a buffer
 * usually started from blankRecord, storing memo contents through the caller's MemoStore callback.
 * Errors are thrown as Error naming the table and field.
 */
#include "dbf/FieldCodec.h"

#include "base/Error.h"
#include "dbf/Bytes.h"
#include "dbf/MemoFile.h"
#include "dbf/NumberField.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace kq::dbf {

namespace {

// Spaces and NUL bytes both count as blank, and an empty view is blank too.
bool isBlank(QByteArrayView bytes) {
    for (char c : bytes)
        if (c != ' ' && c != '\0') return false;
    return true;
}

// Visual FoxPro tables and 4-byte fields hold the block as a little-endian 32-bit number; other
// fields hold space-padded ASCII digits, e.g. "        12" gives 12. A blank field gives 0, which
// callers read as no memo.
quint32 memoBlock(const Field& field, const uchar* p, bool vfp) {
    if (vfp || field.length == 4) return readLe32(p);
    QByteArray digits = QByteArray(reinterpret_cast<const char*>(p), field.length).trimmed();
    return digits.isEmpty() ? 0 : digits.toUInt();
}

}  // namespace

// Reads the first eight bytes as four year digits, two month digits and two day digits. Any
// non-digit gives an invalid QDate, as does an impossible month or day through QDate's own check.
QDate parseDbfDate(QByteArrayView eight) {
    if (eight.size() < 8 || isBlank(eight)) return {};
    int parts[3] = {0, 0, 0};
    const int widths[3] = {4, 2, 2};
    int at = 0;
    for (int part = 0; part < 3; ++part) {
        for (int i = 0; i < widths[part]; ++i, ++at) {
            const char c = eight[at];
            if (c < '0' || c > '9') return {};
            parts[part] = parts[part] * 10 + (c - '0');
        }
    }
    return QDate(parts[0], parts[1], parts[2]);
}

// Answers empty for dates that cannot be written in eight digits, which is what encodeDate tests
// for. The buffer has a ninth byte for snprintf's terminating NUL, which the returned array leaves
// out.
QByteArray dbfDateText(const QDate& date) {
    if (!date.isValid() || date.year() < 1 || date.year() > 9999) return {};
    char text[9];
    std::snprintf(text, sizeof text, "%04d%02d%02d", date.year(), date.month(), date.day());
    return QByteArray(text, 8);
}

qint64 julianDay(const QDate& date) { return date.toJulianDay(); }

FieldCodec::FieldCodec(QString tableName, const TableStructure& structure, codepage::CodePage codePage)
    : tableName_(std::move(tableName)), structure_(structure), codePage_(codePage) {}

// Always throws, so callers treat it as not returning; the message reads "table.field: what".
void FieldCodec::fail(const Field& field, const QString& what) const {
    throw Error(QStringLiteral("%1.%2: %3").arg(tableName_, field.name, what));
}

// Bit n lives in byte n / 8 of the null-flags field at position n % 8; e.g. bit 10 is byte 1, mask
// 1 << 2. A table without that field, or a field with no bit (negative index), reads false.
bool FieldCodec::bit(const uchar* record, int bit) const {
    if (!structure_.nullFlags || bit < 0) return false;
    return (record[structure_.nullFlags->offset + bit / 8] >> (bit % 8)) & 1;
}

// Uses the same addressing as bit() and does nothing where bit() would read false.
void FieldCodec::setBit(uchar* record, int bit, bool on) const {
    if (!structure_.nullFlags || bit < 0) return;
    uchar& b = record[structure_.nullFlags->offset + bit / 8];
    if (on) b = uchar(b | (1 << (bit % 8)));
    else b = uchar(b & ~(1 << (bit % 8)));
}

bool FieldCodec::isNull(const Field& field, const uchar* record) const { return bit(record, field.nullBit); }

void FieldCodec::setNull(const Field& field, uchar* record, bool isNull) const { setBit(record, field.nullBit, isNull); }

// The null bit is checked before the type, so a null field answers an empty Value whatever its
// bytes hold.
sql::Value FieldCodec::decode(const Field& field, const uchar* record, MemoFile* memo, quint32 recordNumber) const {
    if (isNull(field, record)) return {};
    const uchar* p = record + field.offset;
    const QByteArrayView raw(reinterpret_cast<const char*>(p), field.length);
    switch (field.type) {
    case 'C':
        if (field.isBinary()) return QByteArray(raw.toByteArray());
        return decodeText(raw);
    case 'V':
    case 'Q': {
        qsizetype length = raw.size();
        // When the length bit is set, the last byte holds the real length, capped at length - 1 so
        // the length byte is never part of the value; e.g. a 10-byte field whose last byte is 3
        // yields its first 3 bytes.
        if (bit(record, field.lengthBit)) length = qMin<qsizetype>(p[field.length - 1], raw.size() - 1);
        if (field.type == 'Q') return QByteArray(raw.first(length).toByteArray());
        return decodeText(raw.first(length));
    }
    case 'N':
    case 'F': {
        const NumberField number = NumberField::read(raw.data(), int(raw.size()));
        switch (number.kind) {
        case NumberField::Kind::Null: return {};
        case NumberField::Kind::Large: return number.approximate;
        case NumberField::Kind::Exact:
            // A field without decimals whose text had none gives an integer; otherwise the exact
            // Decimal is kept.
            if (field.decimals == 0 && number.scale == 0) return number.units;
            return number.exact();
        }
        return {};
    }
    case 'D': return parseDbfDate(raw);  // blank: the empty date, an invalid QDate
    case 'L':
        switch (p[0]) {
        case 'T': case 't': case 'Y': case 'y': return true;
        case 'F': case 'f': case 'N': case 'n': return false;
        default: return {};
        }
    // The cast to qint32 sign-extends, so the stored 0xFFFFFFFF reads as -1.
    case 'I': return std::int64_t(qint32(readLe32(p)));
    case 'B': {
        double d;
        std::memcpy(&d, p, 8);
        return d;
    }
    // Currency is a 64-bit count of ten-thousandths: 12345 reads as 1.2345.
    case 'Y': return Decimal(readLe64(p), 4);
    case 'T': {
        const qint32 day = qint32(readLe32(p));
        const qint32 ms = qint32(readLe32(p + 4));
        if (day == 0 && ms == 0) return QDateTime();  // the empty date-time
        return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(ms));
    }
    case 'M':
    case 'G':
    case 'P':
    case 'W': {
        const quint32 block = memoBlock(field, p, structure_.isVisualFoxPro());
        // A zero block is an empty text memo (an empty string) but null for binary and other memo
        // types.
        if (block == 0) return field.type == 'M' && !field.isBinary() ? sql::Value(QString()) : sql::Value();
        const QString where = QStringLiteral("o campo %1.%2 do registro %3").arg(tableName_, field.name).arg(recordNumber);
        if (!memo) throw Error(QStringLiteral("A tabela %1 está danificada: %2 aponta para um memo, mas a tabela não tem "
                                              "arquivo memo").arg(tableName_, where));
        const QByteArray data = memo->read(block, where);
        if (field.type == 'M' && !field.isBinary()) return decodeText(data);
        return data;
    }
    default: return {};
    }
}

// Rounds to the field's decimals, capped at Decimal::kMaxScale, and right-justifies in spaces;
// e.g. 12.5 in a 6-character field with one decimal becomes "  12.5". Text longer than the field
// throws rather than being cut.
QByteArray FieldCodec::formatNumber(const Field& field, const Decimal& number) const {
    const Decimal rounded = number.rounded(qMin(field.decimals, Decimal::kMaxScale));
    QByteArray text = rounded.toString().toLatin1();
    if (text.size() > field.length)
        fail(field, QStringLiteral("o valor %1 não cabe no campo (%2 caracteres, %3 decimais)")
                        .arg(QString::fromLatin1(text))
                        .arg(field.length)
                        .arg(field.decimals));
    return QByteArray(field.length - text.size(), ' ') + text;
}

// A nullable field gets its flag set and the type's blank bytes. A non-nullable field takes the
// blank form only when nullMeansBlank is set, except D and T, where null is always written as the
// empty date. Clearing the length bit keeps a V or Q blank from being read as a shorter value.
void FieldCodec::encodeNull(const Field& field, uchar* record, bool nullMeansBlank) const {
    uchar* p = record + field.offset;
    auto fill = [&](char c) { std::memset(p, c, field.length); };
    if (field.isNullable()) {
        setNull(field, record, true);
        switch (field.type) {
        case 'C': case 'V': case 'N': case 'F': case 'D': case 'L': fill(' '); break;
        default: fill('\0');
        }
        return;
    }
    if (!nullMeansBlank && field.type != 'D' && field.type != 'T')
        fail(field, QStringLiteral("o campo não aceita NULL"));
    switch (field.type) {
    case 'C': case 'N': case 'F': case 'D': case 'L': case 'V': fill(' '); break;
    case 'M': case 'G': case 'P': case 'W':
        if (structure_.isVisualFoxPro() || field.length == 4) fill('\0');
        else fill(' ');
        break;
    default: fill('\0');
    }
    setBit(record, field.lengthBit, false);
}

// Strings must parse as numbers and doubles must be finite. Dates and byte arrays are refused, and
// any other value goes through toDecimal.
Decimal FieldCodec::numberOf(const Field& field, const sql::Value& value) const {
    if (value.holds<QString>()) {
        const auto parsed = Decimal::parse(value.get<QString>());
        if (!parsed) fail(field, QStringLiteral("\"%1\" não é um número").arg(value.get<QString>()));
        return *parsed;
    }
    if (value.holds<double>()) {
        const double d = value.get<double>();
        if (!std::isfinite(d)) fail(field, QStringLiteral("o valor não é um número finito"));
        return Decimal::fromDouble(d);
    }
    if (value.holds<QDate>() || value.holds<QDateTime>() || value.holds<QByteArray>())
        fail(field, QStringLiteral("o campo espera um número"));
    return value.toDecimal();
}

// A blank string is the empty date (an invalid QDateTime). Otherwise it tries ISO date-time, then
// ISO date, then yyyyMMdd. Other value types end in fail(), which throws.
QDateTime FieldCodec::dateOf(const Field& field, const sql::Value& value) const {
    if (value.holds<QString>()) {
        const QString s = value.get<QString>().trimmed();
        if (s.isEmpty()) return {};
        QDateTime t = QDateTime::fromString(s, Qt::ISODate);
        if (!t.isValid()) t = QDate::fromString(s, Qt::ISODate).startOfDay(Qt::UTC);
        if (!t.isValid()) t = QDate::fromString(s, QStringLiteral("yyyyMMdd")).startOfDay(Qt::UTC);
        if (!t.isValid()) fail(field, QStringLiteral("\"%1\" não é uma data").arg(s));
        return t;
    }
    // A date is the start of its day as such, without the local time zone (where a day may start at 01:00).
    if (value.holds<QDate>()) return value.get<QDate>().startOfDay(Qt::UTC);
    if (value.holds<QDateTime>()) return value.toDateTime();
    fail(field, QStringLiteral("o campo espera uma data"));
}

// Byte arrays are stored as they are, binary fields take UTF-8 and other fields the table's code
// page. The bytes are cut to the field's length. Q fields are padded with NUL bytes, C and V
// fields with spaces.
void FieldCodec::encodeText(const Field& field, const sql::Value& value, uchar* record) const {
    uchar* p = record + field.offset;
    QByteArray bytes = value.holds<QByteArray>() ? value.get<QByteArray>()
                       : field.isBinary()        ? value.toText().toUtf8()
                                                 : codepage::encode(codePage_, value.toText());
    bytes.truncate(field.length);
    std::memset(p, field.type == 'Q' ? '\0' : ' ', field.length);
    std::memcpy(p, bytes.constData(), bytes.size());
    if (field.type == 'C') return;
    // V and Q: a shorter value keeps its length in the last byte, flagged in _NullFlags.
    const bool shorter = bytes.size() < field.length;
    // E.g. 3 bytes in a 10-byte V field: the last byte becomes 3 and the length bit is set. A
    // value filling all 10 bytes clears the bit, so decode reads the whole field.
    if (shorter) p[field.length - 1] = uchar(bytes.size());
    setBit(record, field.lengthBit, shorter);
}

void FieldCodec::encodeDate(const Field& field, const sql::Value& value, uchar* p) const {
    const QDateTime t = dateOf(field, value);
    // T fields store the Julian day and the milliseconds since midnight, both zero for the empty
    // date-time, which decode reads back as empty.
    if (field.type == 'T') {
        writeLe32(p, t.isValid() ? quint32(qint32(t.date().toJulianDay())) : 0);
        writeLe32(p + 4, t.isValid() ? quint32(t.time().msecsSinceStartOfDay()) : 0);
        return;
    }
    // An empty D date is eight spaces, which parseDbfDate reads as an invalid QDate.
    if (!t.isValid()) {
        std::memset(p, ' ', field.length);
        return;
    }
    const QByteArray text = dbfDateText(t.date());
    if (text.size() != 8) fail(field, QStringLiteral("a data está fora dos anos 1 a 9999"));
    std::memcpy(p, text.constData(), 8);
}

// An empty string writes a space, which decode reads as null. The strings T, Y, .T., 1 and S (case
// ignored) are true and any other string is false. Numbers are true when nonzero.
void FieldCodec::encodeLogical(const Field& field, const sql::Value& value, uchar* p) const {
    bool flag = false;
    if (value.holds<bool>()) {
        flag = value.get<bool>();
    } else if (value.holds<QString>()) {
        const QString s = value.get<QString>().trimmed().toUpper();
        if (s.isEmpty()) {
            p[0] = ' ';
            return;
        }
        flag = s == u"T" || s == u"Y" || s == u".T." || s == u"1" || s == u"S";
    } else {
        flag = numberOf(field, value).compare(Decimal()) != 0;
    }
    p[0] = flag ? 'T' : 'F';
}

void FieldCodec::encodeBinaryNumber(const Field& field, const sql::Value& value, uchar* p) const {
    switch (field.type) {
    // Rounds to a whole number before the range check, so a value just past INT32_MAX only fails
    // once rounded.
    case 'I': {
        const Decimal d = numberOf(field, value).rounded(0);
        if (d.units() < INT32_MIN || d.units() > INT32_MAX)
            fail(field, QStringLiteral("o valor %1 não cabe num inteiro de 4 bytes").arg(d.toString()));
        writeLe32(p, quint32(qint32(d.units())));
        return;
    }
    case 'B': {
        // A double is copied in as it is, in the machine's byte order, the same way decode reads
        // it back; other values pass through numberOf.
        const double d = value.holds<double>() ? value.get<double>() : numberOf(field, value).toDouble();
        std::memcpy(p, &d, 8);
        return;
    }
    default:  // 'Y'
        // Rounds to four decimals and stores the count of ten-thousandths, the inverse of decode's
        // 'Y' case.
        writeLe64(p, numberOf(field, value).rounded(4).units());
    }
}

void FieldCodec::encodeMemo(const Field& field, const sql::Value& value, uchar* p, const MemoStore& storeMemo) const {
    const bool text = field.type == 'M' && !field.isBinary();
    const QByteArray data = value.holds<QByteArray>() ? value.get<QByteArray>()
                            : text                    ? codepage::encode(codePage_, value.toText())
                                                      : value.toText().toUtf8();
    quint32 block = 0;
    // Empty contents store block 0 without calling storeMemo, so a table without a memo file still
    // accepts empty memo values.
    if (!data.isEmpty()) {
        if (!storeMemo) fail(field, QStringLiteral("a tabela não tem arquivo memo para guardar o valor"));
        block = storeMemo(data, text);
    }
    if (structure_.isVisualFoxPro() || field.length == 4) {
        writeLe32(p, block);
    } else if (block == 0) {
        std::memset(p, ' ', field.length);
    } else {
        // Text-form block numbers are right-justified, e.g. block 42 in a 10-byte field is "
        // 42".
        const QByteArray digits = QByteArray::number(block).rightJustified(field.length, ' ');
        std::memcpy(p, digits.constData(), field.length);
    }
}

// Any null value goes through encodeNull. Any other value first clears the null bit, so a field
// that was null reads its new bytes.
void FieldCodec::encode(const Field& field, const sql::Value& value, uchar* record, const MemoStore& storeMemo,
                        bool nullMeansBlank) const {
    if (value.isNull()) return encodeNull(field, record, nullMeansBlank);
    setNull(field, record, false);
    uchar* p = record + field.offset;
    switch (field.type) {
    case 'C': case 'V': case 'Q': return encodeText(field, value, record);
    case 'N': case 'F': {
        const QByteArray text = formatNumber(field, numberOf(field, value));
        std::memcpy(p, text.constData(), field.length);
        return;
    }
    case 'D': case 'T': return encodeDate(field, value, p);
    case 'L': return encodeLogical(field, value, p);
    case 'I': case 'B': case 'Y': return encodeBinaryNumber(field, value, p);
    case 'M': case 'G': case 'P': case 'W': return encodeMemo(field, value, p, storeMemo);
    default: fail(field, QStringLiteral("campos do tipo %1 não podem ser gravados").arg(QChar::fromLatin1(field.type)));
    }
}

// Starts every byte as a space. Binary-layout fields are zeroed, and so are memo pointers stored
// as 32-bit numbers. All null flags are cleared, so no field of a blank record reads as null or
// shorter.
QByteArray FieldCodec::blankRecord() const {
    QByteArray record(structure_.recordLength, ' ');
    auto* r = reinterpret_cast<uchar*>(record.data());
    for (const auto& f : structure_.fields) {
        switch (f.type) {
        case 'I': case 'B': case 'Y': case 'T': case 'Q':
            std::memset(r + f.offset, 0, f.length);
            break;
        case 'M': case 'G': case 'P': case 'W':
            if (structure_.isVisualFoxPro() || f.length == 4) std::memset(r + f.offset, 0, f.length);
            break;
        default: break;
        }
    }
    if (structure_.nullFlags) std::memset(r + structure_.nullFlags->offset, 0, structure_.nullFlags->length);
    return record;
}

}  // namespace kq::dbf

/*
 * Decodes the rows of a statement's output message. The constructor reads each field's base type,
 * scale, character set, length and buffer offsets from the metadata, derives the column
 * descriptions callers see, and sizes the buffer to the message length. A fetch by the caller
 * fills that buffer, and read() turns each field into a Value, reading BLOBs through the
 * attachment in the given transaction. BufferedResultSet holds rows already read and hands each
 * out once.
 */
#include "firebird/FbOutputRow.h"

#include <cstring>

namespace kq::firebird::detail {
namespace {

// Character set ids, compared against the low byte of a field's character set.
constexpr unsigned kCharSetOctets = 1;
constexpr unsigned kCharSetUnicodeFss = 3;
constexpr unsigned kCharSetUtf8 = 4;

// Turns byte lengths into characters: a UTF8 CHAR(10) is described as 40 bytes and so holds 10
// characters.
unsigned bytesPerCharacter(unsigned charSet) {
    switch (charSet & 0xFF) {
    case kCharSetUtf8: return 4;
    case kCharSetUnicodeFss: return 3;
    default: return 1;
    }
}

template <typename T> T readRaw(const unsigned char* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

QDate decodeDate(ISC_DATE date) {
    unsigned year = 0, month = 0, day = 0;
    util()->decodeDate(date, &year, &month, &day);
    return QDate(int(year), int(month), int(day));
}

QTime decodeTime(ISC_TIME time) {
    unsigned hours = 0, minutes = 0, seconds = 0, fractions = 0;
    util()->decodeTime(time, &hours, &minutes, &seconds, &fractions);
    // The client returns ten-thousandths of a second, and dividing by 10 gives milliseconds, so
    // 2500 becomes 250 ms.
    return QTime(int(hours), int(minutes), int(seconds), int(fractions / 10));
}

QByteArray readBlob(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction, ISC_QUAD id) {
    Status status;
    Ref<Firebird::IBlob> blob(attachment->openBlob(&status, transaction, &id, 0, nullptr));
    QByteArray bytes;
    char chunk[32 * 1024];
    // Reads 32 KiB at a time. A partial segment still returns its bytes, and any other result,
    // including the end of the BLOB, stops the loop.
    for (;;) {
        unsigned got = 0;
        const int result = blob->getSegment(&status, sizeof chunk, chunk, &got);
        if (result == Firebird::IStatus::RESULT_OK || result == Firebird::IStatus::RESULT_SEGMENT)
            bytes.append(chunk, qsizetype(got));
        else
            break;
    }
    blob->close(&status);
    (void)blob.release();  // close() released it
    return bytes;
}

// Text in the OCTETS character set holds bytes, so it is reported as Blob. Scaled integers are
// Decimal, and subtype 1 BLOBs are Text.
sql::FieldKind kindOf(unsigned type, int scale, unsigned subType, unsigned charSet) {
    switch (type) {
    case SQL_TEXT:
    case SQL_VARYING: return (charSet & 0xFF) == kCharSetOctets ? sql::FieldKind::Blob : sql::FieldKind::Text;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: return scale < 0 ? sql::FieldKind::Decimal : sql::FieldKind::Integer;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return sql::FieldKind::Float;
    case SQL_TYPE_DATE: return sql::FieldKind::Date;
    case SQL_TYPE_TIME: return sql::FieldKind::Time;
    case SQL_TIMESTAMP: return sql::FieldKind::DateTime;
    case SQL_BOOLEAN: return sql::FieldKind::Boolean;
    case SQL_BLOB: return subType == 1 ? sql::FieldKind::Text : sql::FieldKind::Blob;
    default: return sql::FieldKind::Unknown;
    }
}

}  // namespace

OutputRow::OutputRow(Firebird::IMessageMetadata* metadata, const TextCodec& codec)
    : metadata_(metadata), codec_(codec) {
    Status status;
    const unsigned count = metadata->getCount(&status);
    for (unsigned i = 0; i < count; ++i) {
        Field f{};
        // Clears the nullable bit so the stored type is the base type readField switches on.
        f.type = metadata->getType(&status, i) & ~1u;
        f.scale = metadata->getScale(&status, i);
        f.subType = unsigned(metadata->getSubType(&status, i));
        f.charSet = metadata->getCharSet(&status, i);
        f.length = metadata->getLength(&status, i);
        f.offset = metadata->getOffset(&status, i);
        f.nullOffset = metadata->getNullOffset(&status, i);
        fields_.push_back(f);

        sql::Column column;
        const char* alias = metadata->getAlias(&status, i);
        // The alias names the column when it is set and not empty, otherwise the field name does;
        // both are decoded with the connection's codec.
        column.name = codec.decode(QByteArrayView(alias && *alias ? alias : metadata->getField(&status, i)));
        column.kind = kindOf(f.type, f.scale, f.subType, f.charSet);
        // A width in characters is set only for CHAR and VARCHAR text: a UTF8 VARCHAR(20) of
        // length 80 gives 20. Text BLOBs and octets get none.
        if (column.kind == sql::FieldKind::Text && f.type != SQL_BLOB)
            column.width = int(f.length / bytesPerCharacter(f.charSet));
        column.decimals = f.scale < 0 ? -f.scale : 0;
        columns_.append(column);
    }
    buffer_.assign(metadata->getMessageLength(&status), 0);
}

// BLOB fields are read during this call, through the given attachment and transaction.
sql::Row OutputRow::read(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction) const {
    sql::Row row;
    row.reserve(fields_.size());
    for (const Field& field : fields_) row.push_back(readField(field, attachment, transaction));
    return row;
}

QString OutputRow::decodeText(const Field& field, QByteArrayView bytes) const {
    QString text = codec_.decode(bytes);
    // A CHAR(n) of a multi-byte character set arrives padded to its byte length; it holds n characters.
    const auto characters = qsizetype(field.length / bytesPerCharacter(field.charSet));
    // Only trailing blanks past the n characters are cut. A UTF8 CHAR(3) holding "ab" arrives as
    // 12 bytes and decodes as "ab" plus ten spaces; it keeps "ab ", as CHAR stores it.
    if (field.type == SQL_TEXT && text.size() > characters) {
        qsizetype end = text.size();
        while (end > characters && text[end - 1] == QLatin1Char(' ')) --end;
        text.truncate(end);
    }
    return text;
}

sql::Value OutputRow::readField(const Field& field, Firebird::IAttachment* attachment,
                                Firebird::ITransaction* transaction) const {
    const unsigned char* base = buffer_.data();
    // A nonzero null indicator yields a null Value before the data is looked at.
    if (readRaw<ISC_SHORT>(base + field.nullOffset) != 0) return sql::Value();
    const unsigned char* at = base + field.offset;
    const bool binary = (field.charSet & 0xFF) == kCharSetOctets;
    switch (field.type) {
    case SQL_TEXT: {
        const auto bytes = QByteArrayView(reinterpret_cast<const char*>(at), qsizetype(field.length));
        return binary ? sql::Value(bytes.toByteArray()) : sql::Value(decodeText(field, bytes));
    }
    case SQL_VARYING: {
        // A VARCHAR starts with a two-byte byte count, and only that many bytes after it are read.
        const auto size = readRaw<quint16>(at);
        const auto bytes = QByteArrayView(reinterpret_cast<const char*>(at + 2), qsizetype(size));
        return binary ? sql::Value(bytes.toByteArray()) : sql::Value(decodeText(field, bytes));
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        // Each width is read at its own size and widened to 64 bits.
        const std::int64_t units = field.type == SQL_SHORT  ? readRaw<ISC_SHORT>(at)
                                   : field.type == SQL_LONG ? readRaw<ISC_LONG>(at)
                                                            : readRaw<ISC_INT64>(at);
        // A negative scale makes a decimal: units 1235 at scale -2 become 12.35.
        if (field.scale < 0) return sql::Value(kq::Decimal(units, -field.scale));
        std::int64_t value = units;
        // A positive scale multiplies by ten per step: units 5 at scale 2 read as 500.
        for (int i = 0; i < field.scale; ++i) value *= 10;
        return sql::Value(value);
    }
    case SQL_FLOAT: return sql::Value(double(readRaw<float>(at)));
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return sql::Value(readRaw<double>(at));
    case SQL_TYPE_DATE: return sql::Value(decodeDate(readRaw<ISC_DATE>(at)));
    case SQL_TYPE_TIME: return sql::Value(decodeTime(readRaw<ISC_TIME>(at)));
    case SQL_TIMESTAMP: {
        const auto stamp = readRaw<ISC_TIMESTAMP>(at);
        return sql::Value(QDateTime(decodeDate(stamp.timestamp_date), decodeTime(stamp.timestamp_time)));
    }
    case SQL_BOOLEAN: return sql::Value(*at != 0);
    case SQL_BLOB: {
        const QByteArray bytes = readBlob(attachment, transaction, readRaw<ISC_QUAD>(at));
        // Text BLOBs decode with the connection's codec; others stay bytes.
        return field.subType == 1 ? sql::Value(codec_.decode(bytes)) : sql::Value(bytes);
    }
    default: return sql::Value();
    }
}

bool BufferedResultSet::fetch(sql::Row& row) {
    // Each row is moved out as it is handed over, so it can be fetched only once. The call returns
    // false after the last row.
    if (next_ >= rows_.size()) return false;
    row = std::move(rows_[next_++]);
    return true;
}

}  // namespace kq::firebird::detail

/*
 * Builds the input message a prepared Firebird statement executes with. The constructor checks the
 * values and the parameter count, then converts each value with Converter into a Wire whose type
 * and bytes fit the described parameter: exact numbers become scaled INT64, floats become DOUBLE,
 * dates and times go through the client's encoders, text becomes VARCHAR in the connection's
 * codec, and BLOBs are created in the given transaction. Only after every Wire exists does it
 * rebuild the metadata from their types and lengths, since the offsets depend on them. It then
 * copies the null flags and data into a buffer laid out by that metadata.
 */
#include "firebird/FbInputMessage.h"

#include "base/Error.h"
#include "base/ValueText.h"

#include <cstring>

namespace kq::firebird::detail {
namespace {

using sql::Value;

// One parameter as it travels: the type the message declares for it and its bytes in the buffer.
struct Wire {
    unsigned type = SQL_VARYING;
    int scale = 0;
    unsigned subType = 0;
    unsigned charSet = 0;
    unsigned length = 0;
    bool null = false;
    QByteArray data;  // what goes at the field's offset: `length` bytes, after two length bytes for a VARCHAR
};

QString paramLabel(const QString& name) { return QStringLiteral(":") + name; }

// Marked noreturn so the value helpers below can end with this call and need no return after it.
[[noreturn]] void failConversion(const QString& name, const Value& value, const QString& expected) {
    throw Error(QStringLiteral("Parâmetro %1: \"%2\" não é %3").arg(paramLabel(name), value.toText(), expected));
}

template <typename T> QByteArray rawBytes(const T& value) {
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
}

// Decimals, integers, doubles and booleans convert through Value::toDecimal, and text must parse
// with Decimal::parse. Anything else, or text that does not parse, throws naming the parameter.
kq::Decimal exactNumber(const Value& value, const QString& name) {
    if (value.holds<kq::Decimal>() || value.holds<std::int64_t>() || value.holds<double>() || value.holds<bool>())
        return value.toDecimal();
    if (value.holds<QString>()) {
        if (auto number = kq::Decimal::parse(value.get<QString>())) return *number;
    }
    failConversion(name, value, QStringLiteral("um número"));
}

// Dates as ISO text or in the Brazilian form the tools carry them ("dd/mm/yyyy[ hh:nn:ss]").
QDate dateFromText(const QString& text) {
    // ISO form is tried first on the trimmed text, with the dd/mm/yyyy parser as the fallback. An
    // invalid QDate comes back when neither reads it, and dateValue treats that as failure.
    const QDate iso = QDate::fromString(text.trimmed(), Qt::ISODate);
    return iso.isValid() ? iso : kq::text::parseDate(text).value_or(QDate());
}

QTime timeFromText(const QString& text) {
    const QTime time = QTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    // The "H:mm" fallback takes a time without seconds, so "8:05" becomes 08:05:00.
    return time.isValid() ? time : QTime::fromString(text.trimmed(), QStringLiteral("H:mm"));
}

QDateTime timestampFromText(const QString& text) {
    const QString t = text.trimmed();
    // Replacing the space with 'T' lets "yyyy-mm-dd hh:mm:ss" read as ISO. Text that still fails
    // goes to the Brazilian parser, and an invalid QDateTime means failure.
    const QDateTime iso = QDateTime::fromString(QString(t).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODateWithMs);
    return iso.isValid() ? iso : kq::text::parseDateTime(t).value_or(QDateTime());
}

// Invalid dates never reach here from convert, which sends them as NULL first.
QDate dateValue(const Value& value, const QString& name) {
    if (value.holds<QDate>() && value.get<QDate>().isValid()) return value.get<QDate>();
    if (value.holds<QDateTime>() && value.get<QDateTime>().isValid()) return value.get<QDateTime>().date();
    if (value.holds<QString>()) {
        const QDate date = dateFromText(value.get<QString>());
        if (date.isValid()) return date;
    }
    failConversion(name, value, QStringLiteral("uma data (AAAA-MM-DD ou DD/MM/AAAA)"));
}

QTime timeValue(const Value& value, const QString& name) {
    if (value.holds<QTime>() && value.get<QTime>().isValid()) return value.get<QTime>();
    if (value.holds<QDateTime>() && value.get<QDateTime>().isValid()) return value.get<QDateTime>().time();
    if (value.holds<QString>()) {
        const QTime time = timeFromText(value.get<QString>());
        if (time.isValid()) return time;
    }
    failConversion(name, value, QStringLiteral("uma hora (HH:MM:SS)"));
}

QDateTime timestampValue(const Value& value, const QString& name) {
    if (value.holds<QDateTime>() && value.get<QDateTime>().isValid()) return value.get<QDateTime>();
    if (value.holds<QDate>() && value.get<QDate>().isValid()) return QDateTime(value.get<QDate>(), QTime(0, 0));
    if (value.holds<QString>()) {
        const QDateTime moment = timestampFromText(value.get<QString>());
        if (moment.isValid()) return moment;
    }
    failConversion(name, value, QStringLiteral("uma data e hora (AAAA-MM-DD HH:MM:SS)"));
}

// Only bools, whole numbers (nonzero is true) and the texts true/false/1/0 convert, the texts
// trimmed and in any case. A double or "yes" throws.
bool booleanValue(const Value& value, const QString& name) {
    if (value.holds<bool>()) return value.get<bool>();
    if (value.holds<std::int64_t>()) return value.get<std::int64_t>() != 0;
    if (value.holds<QString>()) {
        const QString t = value.get<QString>().trimmed().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("1")) return true;
        if (t == QLatin1String("false") || t == QLatin1String("0")) return false;
    }
    failConversion(name, value, QStringLiteral("verdadeiro ou falso"));
}

ISC_DATE encodeDate(const QDate& date) { return util()->encodeDate(date.year(), date.month(), date.day()); }

ISC_TIME encodeTime(const QTime& time) {
    // Firebird times count ten-thousandths of a second, so milliseconds are multiplied by 10: 250
    // ms goes as 2500.
    return util()->encodeTime(time.hour(), time.minute(), time.second(), time.msec() * 10);
}

// The empty date of a DBF field (an invalid QDate or QDateTime) has no Firebird counterpart: it goes as NULL.
bool isEmptyDate(const Value& value) {
    return (value.holds<QDate>() && !value.get<QDate>().isValid()) ||
           (value.holds<QDateTime>() && !value.get<QDateTime>().isValid());
}

// Converts one bound value per call. It holds the attachment and transaction only to create BLOBs,
// and the referenced codec for text, which must outlive it.
class Converter {
public:
    Converter(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction, const TextCodec& codec)
        : attachment_(attachment), transaction_(transaction), codec_(codec) {}

    Wire convert(Firebird::IMessageMetadata* described, unsigned index, const QString& name, const Value& value) {
        Status status;
        Wire wire;
        // The low bit of a described type marks it nullable. Clearing it leaves the base type the
        // switch matches, and the constructor sets the bit again for every parameter.
        wire.type = described->getType(&status, index) & ~1u;
        wire.scale = described->getScale(&status, index);
        wire.subType = described->getSubType(&status, index);
        wire.charSet = described->getCharSet(&status, index);
        wire.length = described->getLength(&status, index);
        // NULL and the empty date send a null flag. The zero bytes of the described length are
        // never copied, because the constructor skips data for null parameters.
        if (value.isNull() || isEmptyDate(value)) {
            wire.null = true;
            wire.data = QByteArray(int(wire.length), '\0');
            return wire;
        }
        switch (wire.type) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            // Every exact type goes as INT64 whatever its declared width, keeping the described
            // scale, so the engine converts it to the parameter's own type. With scale -2, 12.5 is
            // rounded to two places and sent as 1250.
            const auto units = exactNumber(value, name).rounded(-wire.scale).units();
            setFixed(wire, SQL_INT64, rawBytes<ISC_INT64>(units));
            break;
        }
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            const double number = value.holds<double>() ? value.get<double>() : exactNumber(value, name).toDouble();
            setFixed(wire, SQL_DOUBLE, rawBytes<double>(number));
            break;
        }
        case SQL_TYPE_DATE: setFixed(wire, SQL_TYPE_DATE, rawBytes(encodeDate(dateValue(value, name)))); break;
        case SQL_TYPE_TIME: setFixed(wire, SQL_TYPE_TIME, rawBytes(encodeTime(timeValue(value, name)))); break;
        case SQL_TIMESTAMP: {
            const QDateTime moment = timestampValue(value, name);
            const ISC_TIMESTAMP stamp{encodeDate(moment.date()), encodeTime(moment.time())};
            setFixed(wire, SQL_TIMESTAMP, rawBytes(stamp));
            break;
        }
        case SQL_BOOLEAN: setFixed(wire, SQL_BOOLEAN, QByteArray(1, booleanValue(value, name) ? 1 : 0)); break;
        case SQL_BLOB: setFixed(wire, SQL_BLOB, rawBytes(createBlob(wire, name, value))); break;
        default: setText(wire, textBytes(name, value)); break;
        }
        return wire;
    }

private:
    // Replaces the described type and length with those of the bytes actually sent; scale, subtype
    // and character set stay as described.
    static void setFixed(Wire& wire, unsigned type, const QByteArray& data) {
        wire.type = type;
        wire.length = unsigned(data.size());
        wire.data = data;
    }

    // CHAR, VARCHAR and every type the engine describes without one of our own (a parameter compared with an
    // expression) travel as VARCHAR; the engine converts them.
    static void setText(Wire& wire, const QByteArray& bytes) {
        // textBytes caps text at 65533 bytes, so the size fits the two-byte count. The data is
        // that count in machine byte order, then the bytes, then padding. "abc" gives length 3 and
        // five bytes, while empty text declares length 1 and sends a zero count plus one zero pad
        // byte.
        const auto size = quint16(bytes.size());
        wire.type = SQL_VARYING;
        wire.scale = 0;
        wire.length = std::max<unsigned>(1, size);
        wire.data = rawBytes(size) + bytes + QByteArray(int(wire.length - size), '\0');
    }

    QByteArray textBytes(const QString& name, const Value& value) const {
        // Byte arrays skip the codec and go unchanged, to text and BLOB parameters alike.
        if (value.holds<QByteArray>()) return value.get<QByteArray>();
        const QString text = value.toText();
        if (auto bytes = codec_.tryEncode(text)) {
            // This limit also applies to text written to a BLOB, since createBlob encodes through
            // here.
            if (bytes->size() > 0xFFFF - 2)
                throw Error(QStringLiteral("Parâmetro %1: texto de %2 bytes, longo demais para o banco de dados")
                                .arg(paramLabel(name)).arg(bytes->size()));
            return *bytes;
        }
        // Only the Windows-1252 codec can refuse text, because UTF-8 encoding always yields bytes.
        // The message quotes the first character it cannot write.
        throw Error(QStringLiteral("O parâmetro %1 contém \"%2\", que o Windows-1252 não consegue gravar "
                                   "(Cannot transliterate character between character sets)")
                        .arg(paramLabel(name), codec_.firstUnencodable(text)));
    }

    ISC_QUAD createBlob(const Wire& wire, const QString& name, const Value& value) {
        // Text BLOBs (subtype 1) and values that are not byte arrays are encoded through
        // textBytes. A byte array is written unchanged either way, since textBytes returns it as
        // is.
        const QByteArray bytes = wire.subType == 1 || !value.holds<QByteArray>() ? textBytes(name, value)
                                                                                 : value.get<QByteArray>();
        Status status;
        ISC_QUAD id{};
        // The BLOB is created in the transaction the statement runs in. The engine fills id, which
        // convert places in the message.
        Ref<Firebird::IBlob> blob(attachment_->createBlob(&status, transaction_, &id, 0, nullptr));
        // Written in 32 KiB segments: 70000 bytes go as 32768, 32768 and 4464. Empty content
        // writes no segment and leaves an empty BLOB.
        constexpr qsizetype kSegment = 32 * 1024;
        for (qsizetype offset = 0; offset < bytes.size(); offset += kSegment) {
            const auto size = unsigned(std::min(kSegment, bytes.size() - offset));
            blob->putSegment(&status, size, bytes.constData() + offset);
        }
        blob->close(&status);
        (void)blob.release();  // close() released it
        return id;
    }

    Firebird::IAttachment* attachment_;
    Firebird::ITransaction* transaction_;
    const TextCodec& codec_;
};

}  // namespace

InputMessage::InputMessage(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
                           Firebird::IMessageMetadata* described, const QStringList& names,
                           const sql::Params& params, const TextCodec& codec) {
    // Throws when a name in the statement has no value, before any parameter is converted or any
    // BLOB created.
    params.requireAll(names);
    Status status;
    const unsigned count = described->getCount(&status);
    // One name is needed per "?"; a mismatch throws before anything is converted.
    if (count != unsigned(names.size()))
        throw Error(QStringLiteral("O comando recebe %1 parâmetros, mas nomeia %2 (um \"?\" no texto não é um "
                                   "parâmetro com nome)")
                        .arg(count).arg(names.size()));
    // With no parameters, metadata() and buffer() both return nullptr.
    if (count == 0) return;

    Converter converter(attachment, transaction, codec);
    std::vector<Wire> wires;
    wires.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        const QString& name = names[int(i)];
        wires.push_back(converter.convert(described, i, name, params.value(name)));
    }

    // The builder starts from the described metadata, and every field is then overwritten from its
    // Wire, so the layout matches the bytes prepared.
    Ref<Firebird::IMetadataBuilder> builder(described->getBuilder(&status));
    for (unsigned i = 0; i < count; ++i) {
        const Wire& w = wires[i];
        builder->setType(&status, i, w.type + 1);  // +1: the parameter may be NULL
        builder->setSubType(&status, i, int(w.subType));
        builder->setLength(&status, i, w.length);
        builder->setScale(&status, i, w.scale);
        builder->setCharSet(&status, i, w.charSet);
    }
    // Lengths may differ from the described ones, so the message length and every offset come from
    // the rebuilt metadata.
    metadata_.reset(builder->getMetadata(&status));
    buffer_.assign(metadata_->getMessageLength(&status), 0);
    for (unsigned i = 0; i < count; ++i) {
        const Wire& w = wires[i];
        // The null flag is -1 for NULL and 0 otherwise. Data is copied only for non-null
        // parameters, leaving the rest of the buffer zero.
        const auto nullFlag = static_cast<ISC_SHORT>(w.null ? -1 : 0);
        std::memcpy(buffer_.data() + metadata_->getNullOffset(&status, i), &nullFlag, sizeof nullFlag);
        if (!w.null) std::memcpy(buffer_.data() + metadata_->getOffset(&status, i), w.data.constData(), size_t(w.data.size()));
    }
}

}  // namespace kq::firebird::detail

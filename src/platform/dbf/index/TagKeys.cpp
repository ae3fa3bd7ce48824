/*
 * Turns records into the bytes a tag stores. The constructor compiles the key expression and an
 * optional FOR expression, fixes the key length from the key type and index format, and rejects
 * lengths outside the format's limit. keyOf applies the FOR condition and then encode. Numbers,
 * and CDX dates, go through cdxNumberKey or ntxNumberKey, so comparing the bytes gives the numeric
 * order.
 */
#include "dbf/index/TagKeys.h"

#include "base/Error.h"
#include "dbf/FieldCodec.h"

#include <cmath>
#include <cstring>

namespace kq::dbf::index {

QByteArray cdxNumberKey(double value) {
    if (value == 0) value = 0;  // -0 sorts as 0
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // Non-negative values get the sign bit set, which puts them above every negative. Negative
    // values have every bit flipped, so a larger magnitude gives smaller bytes. Example: 1.0
    // (0x3FF0…0) becomes 0xBFF0…0, and -1.0 (0xBFF0…0) becomes 0x400F…F.
    bits = value >= 0 ? (bits | (quint64(1) << 63)) : ~bits;
    QByteArray key(8, '\0');
    // The bytes are written most significant first, so byte order matches value order.
    for (int i = 0; i < 8; ++i) key[i] = char(bits >> (8 * (7 - i)));
    return key;
}

QByteArray ntxNumberKey(double value, int width, int decimals) {
    QByteArray digits = QByteArray::number(std::fabs(value), 'f', decimals);
    // An overlong number keeps its rightmost `width` characters. Example: 12345.6 with width 5 and
    // 1 decimal gives "12345.6" and then "345.6".
    if (digits.size() > width) digits = digits.right(width);
    // Example: 3.5 with width 6 and 2 decimals gives "3.50", padded to "003.50".
    digits.prepend(QByteArray(width - digits.size(), '0'));
    // A negative that rounds to zero at `decimals` places is encoded like zero.
    if (value >= 0 || std::fabs(value) < std::pow(10.0, -decimals) / 2) return digits;
    for (char& c : digits) {
        // Each digit d becomes 9-d and '.' stays. A ',' sorts below '0', so every negative sorts
        // before every non-negative. Example: -3.5 (width 6, 2 decimals) goes "003.50", then
        // "996.49", then ",96.49".
        if (c >= '0' && c <= '9') c = char('0' + ('9' - c));
    }
    digits[0] = ',';
    return digits;
}

TagKeys::TagKeys(const TagDefinition& tag, const TableStructure& structure, IndexFormat format)
    : tag_(tag), format_(format), key_(tag.expression, structure, tag.name) {
    if (!tag.forExpression.trimmed().isEmpty()) {
        for_.emplace(tag.forExpression, structure, tag.name);
        if (for_->type() != KeyType::Logical) {
            throw Error(QStringLiteral("A condição FOR da tag %1 não é lógica: \"%2\".").arg(tag.name, tag.forExpression));
        }
    }
    switch (key_.type()) {
    case KeyType::Character: keyLength_ = key_.width(); break;
    // CDX numbers are always 8-byte doubles; NTX numbers use the text width of the expression.
    case KeyType::Numeric: keyLength_ = format == IndexFormat::Cdx ? 8 : key_.width(); break;
    case KeyType::Date: keyLength_ = 8; break;
    case KeyType::Logical: keyLength_ = 1; break;
    }
    const int limit = format == IndexFormat::Cdx ? 240 : 256;
    if (keyLength_ < 1 || keyLength_ > limit) {
        throw Error(QStringLiteral("A chave da tag %1 tem %2 bytes (\"%3\"); o índice aceita de 1 a %4.")
                        .arg(tag.name).arg(keyLength_).arg(tag.expression).arg(limit));
    }
}

std::optional<QByteArray> TagKeys::keyOf(const RecordView& record) const {
    if (for_ && !for_->isTrue(record)) return std::nullopt;
    return encode(key_.evaluate(record));
}

QByteArray TagKeys::encode(const KeyValue& value) const {
    switch (value.type) {
    case KeyType::Character: return fitted(value.text, keyLength_);
    case KeyType::Logical: return value.flag ? QByteArray("T") : QByteArray("F");
    case KeyType::Numeric:
        return format_ == IndexFormat::Cdx ? cdxNumberKey(value.number)
                                           : ntxNumberKey(value.number, keyLength_, key_.decimals());
    case KeyType::Date:
        if (format_ == IndexFormat::Cdx) return cdxNumberKey(double(value.julian));
        // An empty date (Julian 0) becomes eight blanks in an NTX; in a CDX it is encoded as 0.0
        // by the line above.
        if (value.julian == 0) return QByteArray(8, ' ');
        return dbfDateText(QDate::fromJulianDay(value.julian)).leftJustified(8, ' ');
    }
    return {};
}

}  // namespace kq::dbf::index

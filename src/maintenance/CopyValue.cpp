/*
 * Converts a value read from the source into the form a DBF target field takes, or says why it
 * cannot. copiedValue dispatches on the field's type letter to textValue, numberValue or
 * momentValue. The number and moment paths first coerce the source with asNumber or asMoment, and
 * numberValue then checks the result against the field's width. Each refusal writes its reason
 * into why and answers nothing.
 */
#include "maintenance/CopyValue.h"

#include "base/ValueText.h"

#include <limits>

namespace kq::maintenance {
namespace {

// Blank text counts as zero; other text goes through parseDecimal, whose empty answer marks a
// non-number; numeric and logical values convert directly, and any other kind, such as a date, is
// no number.
std::optional<kq::Decimal> asNumber(const sql::Value& source) {
    if (source.holds<QString>()) {
        const QString typed = source.get<QString>().trimmed();
        if (typed.isEmpty()) return kq::Decimal();
        return text::parseDecimal(typed);
    }
    if (source.holds<std::int64_t>() || source.holds<kq::Decimal>() || source.holds<double>() || source.holds<bool>())
        return source.toDecimal();
    return std::nullopt;
}

std::optional<QDateTime> asMoment(const sql::Value& source) {
    // A date alone becomes midnight of that day.
    if (source.holds<QDate>()) return QDateTime(source.get<QDate>(), QTime(0, 0));
    if (source.holds<QDateTime>()) return source.get<QDateTime>();
    if (source.holds<QString>()) return text::parseDateTime(source.get<QString>());
    return std::nullopt;
}

bool numberFits(const kq::Decimal& number, const TargetField& field) {
    switch (field.type) {
    case 'N':
    // The rounded number's text length is compared with the field length: if 123.456 with 2
    // decimals gives the text "123.46", its 6 characters fit a length of 6 but not 5.
    case 'F': return number.rounded(field.decimals).toString().size() <= field.length;
    case 'I': {
        // Rounded to a whole number first, so 2147483647.4 fits while 2147483647.6 rounds past the
        // qint32 range.
        const kq::Decimal whole = number.rounded(0);
        return whole.compare(kq::Decimal::fromInt(std::numeric_limits<qint32>::min())) >= 0 &&
               whole.compare(kq::Decimal::fromInt(std::numeric_limits<qint32>::max())) <= 0;
    }
    default: return true;  // B (double) and Y (currency) hold any number the source fields hold
    }
}

// why is written without a check, so callers pass a non-null pointer.
std::optional<sql::Value> numberValue(const sql::Value& source, const TargetField& field, QString* why) {
    const auto number = asNumber(source);
    if (!number) {
        *why = QStringLiteral("o valor \"%1\" não é um número").arg(source.toText());
        return std::nullopt;
    }
    if (!numberFits(*number, field)) {
        *why = QStringLiteral("o valor %1 não cabe no campo (%2 posições, %3 decimais)")
                   .arg(number->toString(QLatin1Char(',')))
                   .arg(field.length)
                   .arg(field.decimals);
        return std::nullopt;
    }
    // Stored as the parsed Decimal, whatever type the source had.
    return sql::Value(*number);
}

std::optional<sql::Value> momentValue(const sql::Value& source, bool datePart, QString* why) {
    // Blank text becomes a null value instead of a parse failure.
    if (source.holds<QString>() && source.get<QString>().trimmed().isEmpty()) return sql::Value();
    const auto moment = asMoment(source);
    if (!moment) {
        *why = QStringLiteral("o valor \"%1\" não é uma data").arg(source.toText());
        return std::nullopt;
    }
    // D fields keep only the date part; T fields keep the time as well.
    return datePart ? sql::Value(moment->date()) : sql::Value(*moment);
}

std::optional<sql::Value> textValue(const sql::Value& source, const TargetField& field, QString* why) {
    const QString text = source.toText();
    // Refused only when both the raw and the trimmed text exceed the length, so "ABC  " (5
    // characters) passes a 3-character field; memo fields have no limit.
    if (field.type != 'M' && text.size() > field.length && text.trimmed().size() > field.length) {
        *why = QStringLiteral("o texto de %1 caracteres não cabe no campo de %2").arg(text.trimmed().size()).arg(field.length);
        return std::nullopt;
    }
    return sql::Value(text);
}

}  // namespace

std::optional<sql::Value> copiedValue(const sql::Value& source, const TargetField& field, QString* why) {
    // Null copies as null for every field type, before any check.
    if (source.isNull()) return sql::Value();
    switch (field.type) {
    case 'C':
    case 'V':
    case 'M': return textValue(source, field, why);
    case 'N':
    case 'F':
    case 'B':
    case 'Y':
    case 'I': return numberValue(source, field, why);
    case 'D': return momentValue(source, true, why);
    case 'T': return momentValue(source, false, why);
    case 'L':
        // Only a real boolean passes; text such as "T" is refused.
        if (source.holds<bool>()) return source;
        *why = QStringLiteral("o valor \"%1\" não é lógico").arg(source.toText());
        return std::nullopt;
    default: return source;  // binary fields take the bytes as they are
    }
}

}  // namespace kq::maintenance

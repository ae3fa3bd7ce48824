/*
 * Converts between the INSS fields' text, which uses a decimal comma and dot grouping, and Decimal
 * values.
 */
#include "taxpayroll/InssFieldText.h"

namespace kq::taxpayroll::inssfield {

Decimal typed(const QString& text) {
    QString digits = text.trimmed();
    // A comma makes any dots thousands separators, so they are dropped: "1.234,50" becomes
    // "1234,50". Without a comma, a dot is left as the decimal point.
    if (digits.contains(QLatin1Char(','))) digits.remove(QLatin1Char('.'));
    return Decimal::parse(digits).value_or(Decimal());
}

QString plain(const Decimal& value) { return value.normalized().toString(QLatin1Char(',')); }

QString grouped(const Decimal& value, int places) {
    const QString text = plain(value.rounded(places));
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    QString whole = comma < 0 ? text : text.left(comma);
    const qsizetype firstDigit = whole.startsWith(QLatin1Char('-')) ? 1 : 0;
    // Dots go in every three digits from the right and never before the first digit or the sign.
    // Example: "-1234567" gets a dot at 5, then at 2, giving "-1.234.567".
    for (qsizetype i = whole.size() - 3; i > firstDigit; i -= 3) whole.insert(i, QLatin1Char('.'));
    return comma < 0 ? whole : whole + text.mid(comma);
}

}  // namespace kq::taxpayroll::inssfield

/*
 * Formats report field values through display masks. formatNumber splits the mask into sign
 * sections, reads one section into a NumberPattern of literal prefix and suffix, digit counts and
 * grouping, picks the section by the value's sign and by whether it rounds to zero, and renders
 * the digits with placeDigits. formatDateTime scans its mask as runs of one letter. formatValue
 * sends a field value to one of the two by the type it holds.
 */
#include "reports/DisplayMask.h"

#include "base/ValueText.h"

#include <QStringList>

namespace kq::reports {
namespace {

// Splits a mask at ";" outside quotes.
QStringList sections(const QString& mask) {
    // Starts with one empty section, so a mask with no ";" gives a single section.
    QStringList parts{QString()};
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            // The quote characters themselves stay in the section so readPattern can still tell
            // quoted text from digit places: "0;'a;b'" gives "0" and "'a;b'".
            if (c == quote) quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            // A trailing ";" leaves an empty last section, which formatNumber treats as no
            // section.
            parts.append(QString());
            continue;
        }
        parts.last() += c;
    }
    return parts;
}

bool isPlace(QChar c) { return c == u'0' || c == u'#'; }

struct NumberPattern {
    QString prefix;
    QString suffix;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouping = false;
};

// Reads one section: the literal text around the digit places and what the places ask for.
NumberPattern readPattern(const QString& section) {
    NumberPattern p;
    bool seenPlace = false;
    bool inDecimals = false;
    QString pendingLiteral;  // literal text after the last digit place seen so far
    QChar quote;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (seenPlace ? pendingLiteral : p.prefix) += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (isPlace(c)) {
            seenPlace = true;
            pendingLiteral.clear();  // text between digit places is not shown
            if (inDecimals) {
                ++p.maxDecimals;
                // A "0" in the decimals fixes every decimal up to it: "0.#0" asks for two, "0.0#"
                // for one to two.
                if (c == u'0') p.minDecimals = p.maxDecimals;
            } else if (c == u'0') {
                ++p.minIntegerDigits;
            }
        } else if (c == u'.' && !inDecimals) {
            inDecimals = true;
            // The point counts as a place, so text after it becomes suffix, not prefix.
            seenPlace = true;
            pendingLiteral.clear();
        } else if (c == u',' && !inDecimals && seenPlace) {
            // A "," means grouping only after an integer place; before any place it is prefix, and
            // in the decimals it is literal text.
            p.grouping = true;
        } else {
            (seenPlace ? pendingLiteral : p.prefix) += c;
        }
    }
    // Example "R$ #,##0.00": prefix "R$ ", one minimum integer digit, exactly two decimals,
    // grouping, empty suffix.
    p.suffix = pendingLiteral;
    return p;
}

QString grouped(const QString& digits) {
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A dot goes before each digit that has a multiple of three digits from it to the end:
        // "1234567" gives "1.234.567".
        if (i > 0 && (n - i) % 3 == 0) out += u'.';
        out += digits[i];
    }
    return out;
}

// The digits of a non-negative value through a pattern, without sign.
QString placeDigits(const Decimal& magnitude, const NumberPattern& p) {
    const QString plain = magnitude.rounded(p.maxDecimals).toString(QLatin1Char('.'));
    const qsizetype point = plain.indexOf(u'.');
    QString integer = point < 0 ? plain : plain.left(point);
    QString decimals = point < 0 ? QString() : plain.mid(point + 1);
    while (decimals.size() > p.minDecimals && decimals.endsWith(u'0')) decimals.chop(1);
    // With no "0" integer place a zero integer part disappears: 0.5 through "#.00" gives ",50".
    if (integer == u"0" && p.minIntegerDigits == 0) integer.clear();
    while (integer.size() < p.minIntegerDigits) integer.prepend(u'0');
    if (p.grouping) integer = grouped(integer);
    return decimals.isEmpty() ? integer : integer + u',' + decimals;
}

}  // namespace

QString formatNumber(const Decimal& value, const QString& mask) {
    if (mask.isEmpty()) return kq::text::formatDecimal(value);
    const QStringList parts = sections(mask);
    const NumberPattern positive = readPattern(parts.at(0));
    // Zero is judged after rounding to the positive section's decimals, so -0.004 through "0.00"
    // counts as zero.
    const bool zero = value.rounded(positive.maxDecimals).isZero();
    // The zero section applies only when present and not empty; otherwise zero goes through the
    // positive section.
    if (zero && parts.size() > 2 && !parts.at(2).isEmpty()) {
        const NumberPattern p = readPattern(parts.at(2));
        return p.prefix + placeDigits(Decimal(), p) + p.suffix;
    }
    if (value.isNegative() && !zero) {
        if (parts.size() > 1 && !parts.at(1).isEmpty()) {
            // The negative section gets the magnitude and adds no sign of its own; the mask
            // supplies any sign, as in "0;(0)".
            const NumberPattern p = readPattern(parts.at(1));
            return p.prefix + placeDigits(-value, p) + p.suffix;
        }
        // With no negative section, -5 through "R$ 0.00" gives "-R$ 5,00", the sign before the
        // prefix.
        return u'-' + positive.prefix + placeDigits(-value, positive) + positive.suffix;
    }
    // A negative value that rounds to zero is printed from its magnitude, so it shows without a
    // "-".
    return positive.prefix + placeDigits(value.isNegative() ? -value : value, positive) + positive.suffix;
}

QString formatDateTime(const QDateTime& value, const QString& mask) {
    if (!value.isValid()) return {};
    if (mask.isEmpty()) return kq::text::formatDateTime(value);
    const QDate date = value.date();
    const QTime time = value.time();
    QString out;
    bool afterHour = false;
    qsizetype i = 0;
    const qsizetype n = mask.size();
    while (i < n) {
        const QChar c = mask[i];
        if (c == u'"' || c == u'\'') {
            // An unclosed quote keeps the rest of the mask as text.
            const qsizetype close = mask.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? n : close;
            out += mask.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        const QChar lower = c.toLower();
        qsizetype run = 1;
        while (i + run < n && mask[i + run].toLower() == lower) ++run;
        const auto two = [](int v) { return QString::number(v).rightJustified(2, u'0'); };
        switch (lower.unicode()) {
            case u'd': out += run >= 2 ? two(date.day()) : QString::number(date.day()); break;
            case u'm':
                // "m" means minutes only right after an hour: in "dd/mm/yyyy hh:mm" the first run
                // is the month and the second the minutes.
                if (afterHour)
                    out += run >= 2 ? two(time.minute()) : QString::number(time.minute());
                else
                    out += run >= 2 ? two(date.month()) : QString::number(date.month());
                break;
            case u'y':
                // One or two "y" give the last two digits of the year, three or more the full year
                // padded to four.
                out += run >= 3 ? QString::number(date.year()).rightJustified(4, u'0') : two(date.year() % 100);
                break;
            case u'h': out += run >= 2 ? two(time.hour()) : QString::number(time.hour()); break;
            case u'n': out += run >= 2 ? two(time.minute()) : QString::number(time.minute()); break;
            case u's': out += run >= 2 ? two(time.second()) : QString::number(time.second()); break;
            // Any other run, letters included, is copied as written.
            default: out += mask.mid(i, run); break;
        }
        // Separators leave afterHour as it is, so the ":" between "hh" and "mm" does not break the
        // link.
        if (lower == u'h') afterHour = true;
        else if (lower == u'd' || lower == u'y' || lower == u'm' || lower == u's') afterHour = false;
        i += run;
    }
    return out;
}

QString formatValue(const kq::sql::Value& value, const QString& mask) {
    using kq::sql::Value;
    if (value.isNull()) return {};
    if (value.holds<Decimal>()) return formatNumber(value.get<Decimal>(), mask);
    // Integers and floating values go through Decimal, so every number follows the same rounding
    // and masks.
    if (value.holds<std::int64_t>()) return formatNumber(Decimal::fromInt(value.get<std::int64_t>()), mask);
    if (value.holds<double>()) return formatNumber(Decimal::fromDouble(value.get<double>()), mask);
    if (value.holds<QDate>()) {
        const QDate date = value.get<QDate>();
        // A plain date with no mask shows only the date, never a time.
        return formatDateTime(QDateTime(date, QTime(0, 0)), mask.isEmpty() ? QStringLiteral("dd/mm/yyyy") : mask);
    }
    if (value.holds<QDateTime>()) return formatDateTime(value.get<QDateTime>(), mask);
    // Any other held type is shown as its text.
    return value.toText();
}

}  // namespace kq::reports

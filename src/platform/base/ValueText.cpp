/*
 * Formats and reads dates, date-times and decimals with fixed patterns and a fixed decimal comma,
 * so results never depend on the machine's locale; decimal arithmetic and text are left to
 * Decimal.
 */
#include "base/ValueText.h"

#include <QRegularExpression>
#include <QTime>

namespace kq::text {

QString formatDate(const QDate& date) {
    if (!date.isValid()) return kAbsentDate.toString();
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString formatDateTime(const QDateTime& dateTime) {
    if (!dateTime.isValid()) return kAbsentDate.toString();
    const QTime time = dateTime.time();
    // Only an exact midnight drops the time part, so parsing a date alone and formatting it again
    // gives the same text.
    if (time == QTime(0, 0)) return formatDate(dateTime.date());
    return formatDate(dateTime.date()) + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
}

QString formatDecimal(const Decimal& value) {
    return value.normalized().toString(QLatin1Char(','));
}

QString formatDecimal(double value) {
    // The double's digits are whatever Decimal::fromDouble makes of them.
    return formatDecimal(Decimal::fromDouble(value));
}

std::optional<QDateTime> parseDateTime(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{1,2})/(\d{1,2})/(\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch()) return std::nullopt;
    // QDate takes year, month, day, so captures 3, 2, 1 are passed in that order; day 31 of month
    // 4 gives an invalid date and nothing is answered.
    const QDate date(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
    if (!date.isValid()) return std::nullopt;
    QTime time(0, 0);
    if (match.hasCaptured(4)) {
        time = QTime(match.captured(4).toInt(), match.captured(5).toInt(),
                     match.hasCaptured(6) ? match.captured(6).toInt() : 0);
        // An hour of 24 or a minute of 60 makes the QTime invalid.
        if (!time.isValid()) return std::nullopt;
    }
    return QDateTime(date, time);
}

std::optional<QDate> parseDate(const QString& text) {
    const auto dateTime = parseDateTime(text);
    if (!dateTime) return std::nullopt;
    // parseDate accepts exactly what parseDateTime accepts and drops the time.
    return dateTime->date();
}

std::optional<Decimal> parseDecimal(const QString& text) {
    return Decimal::parse(text);
}

QString roundDecimalText(const QString& text, int places) {
    // The separator is '.' only when the text has one: "2.5" stays with '.', while "2,5" or "3"
    // uses ','.
    const QChar separator = text.contains(QLatin1Char('.')) ? QLatin1Char('.') : QLatin1Char(',');
    return Decimal::fromText(text).rounded(places).toString(separator);
}

}  // namespace kq::text

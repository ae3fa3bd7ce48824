/*
 * Turns cell values into the texts a grid shows. Numbers get a decimal comma; serial dates, ISO
 * dates and XML durations go through the shared date formats; booleans become words. Durations
 * become day fractions and pass through serialDateText, so every time-of-day text comes from one
 * function.
 */
#include "sheets/CellText.h"

#include "base/ValueText.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

namespace kq::sheets {
namespace {

const QDate kOrigin1900(1899, 12, 30);
const QDate kOrigin1904(1904, 1, 1);
constexpr qint64 kMsPerDay = 24LL * 60 * 60 * 1000;

QString timeText(qint64 ms) {
    return QTime(0, 0).addMSecs(int(ms)).toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace

QString numberText(double value) {
    if (!std::isfinite(value)) return QString::number(value);
    if (value == 0) return QStringLiteral("0");
    QString text = QString::number(value, 'g', 15);
    if (text.contains(QLatin1Char('e'))) {
        // Plain digits while they fit fifteen significant ones, as a value converted to text shows them.
        if (std::fabs(value) < 1e15 && std::fabs(value) >= 1e-5) {
            // Decimals fill out fifteen significant digits, then trailing zeros go. For
            // 0.00001234, floor(log10) is -5, giving 19 decimals, and the trimmed result is
            // "0,00001234".
            const int decimals = qMax(0, 14 - int(std::floor(std::log10(std::fabs(value)))));
            text = QString::number(value, 'f', decimals);
            if (text.contains(QLatin1Char('.'))) {
                while (text.endsWith(QLatin1Char('0'))) text.chop(1);
                if (text.endsWith(QLatin1Char('.'))) text.chop(1);
            }
        } else {
            // Outside that range the exponent stays, in uppercase without the plus sign: 1e+20
            // becomes "1E20".
            text = text.toUpper().remove(QLatin1Char('+'));
        }
    }
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString serialDateText(double serial, bool from1904) {
    const qint64 ms = std::llround(serial * double(kMsPerDay));
    // Rounds to whole milliseconds, then floors to whole days, so a negative serial keeps a
    // non-negative time. For example, -0.25 gives days -1 and rest 18 hours.
    const qint64 days = ms >= 0 ? ms / kMsPerDay : -((-ms + kMsPerDay - 1) / kMsPerDay);
    const qint64 rest = ms - days * kMsPerDay;
    // In the 1900 system day 0 is a time alone, or the absent date at exact midnight.
    if (!from1904 && days == 0) return rest == 0 ? text::kAbsentDate.toString() : timeText(rest);
    const QDate date = (from1904 ? kOrigin1904 : kOrigin1900).addDays(days);
    return text::formatDateTime(QDateTime(date, QTime(0, 0).addMSecs(int(rest))));
}

QString isoDateText(const QString& iso) {
    const QString trimmed = iso.trimmed();
    const QDate date = QDate::fromString(trimmed.left(10), Qt::ISODate);
    if (!date.isValid()) return trimmed;
    if (trimmed.size() <= 10) return text::formatDate(date);
    QTime time = QTime::fromString(trimmed.mid(11, 8), Qt::ISODate);
    if (!time.isValid()) time = QTime(0, 0);
    return text::formatDateTime(QDateTime(date, time));
}

QString durationText(const QString& duration) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^-?P(?:(\d+)D)?T?(?:(\d+)H)?(?:(\d+)M)?(?:(\d+(?:\.\d+)?)S)?$)"));
    const auto match = pattern.match(duration.trimmed());
    if (!match.hasMatch()) return duration.trimmed();
    const double seconds = match.captured(1).toDouble() * 86400 + match.captured(2).toDouble() * 3600 +
                           match.captured(3).toDouble() * 60 + match.captured(4).toDouble();
    return serialDateText(seconds / 86400.0);
}

QString booleanText(bool value) {
    return value ? QStringLiteral("VERDADEIRO") : QStringLiteral("FALSO");
}

}  // namespace kq::sheets

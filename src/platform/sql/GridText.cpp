/*
 * Turns a cell value into the text a grid shows: NULL as empty, dates as day/month/year, numbers
 * with a decimal comma, and booleans as "True" or "False"; any other kind falls back to its own
 * text.
 */
#include "sql/GridText.h"

namespace kq::sql {

QString gridText(const Value& value) {
    if (value.isNull()) return {};
    if (value.holds<QString>()) return value.get<QString>();
    if (value.holds<QDate>()) return value.get<QDate>().toString(QStringLiteral("dd/MM/yyyy"));
    if (value.holds<QDateTime>()) {
        const QDateTime& t = value.get<QDateTime>();
        // A date-time whose time is exactly midnight is shown as a bare date, so date-only values
        // kept as date-times do not show "00:00:00".
        return t.time() == QTime(0, 0) ? t.toString(QStringLiteral("dd/MM/yyyy"))
                                       : t.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    if (value.holds<kq::Decimal>()) return value.get<kq::Decimal>().toString(QLatin1Char(','));
    // A double goes through its plain text, and the dot in it is swapped for a comma.
    if (value.holds<double>()) return value.toText().replace(QLatin1Char('.'), QLatin1Char(','));
    if (value.holds<bool>()) return value.get<bool>() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toText();
}

}  // namespace kq::sql

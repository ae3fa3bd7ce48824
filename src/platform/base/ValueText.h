#pragma once

#include "base/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

// Values travel between the steps of a tool as text in the Brazilian formats: "dd/mm/yyyy hh:nn:ss",
// decimal comma, no digit grouping. They are formatted and read here only, never with the machine's locale.
namespace kq::text {

// The text of an absent (zero) date or date-time.
inline constexpr QStringView kAbsentDate = u"30/12/1899";

// "dd/mm/yyyy"; kAbsentDate for an invalid date.
QString formatDate(const QDate& date);
// "dd/mm/yyyy hh:nn:ss", the time left out when it is exactly midnight; kAbsentDate for an invalid value.
QString formatDateTime(const QDateTime& dateTime);
// The shortest decimal text with a decimal comma and no grouping: "1,5", "0", "-12,25".
QString formatDecimal(const Decimal& value);
QString formatDecimal(double value);

// Reads "dd/mm/yyyy" or "dd/mm/yyyy hh:nn[:ss]" (day and month may have one digit; blanks around are
// ignored). Answers nothing for any other text or an impossible date. kAbsentDate reads as 30/12/1899 00:00.
std::optional<QDateTime> parseDateTime(const QString& text);
std::optional<QDate> parseDate(const QString& text);
// "1,5" or "1.5" (no grouping); nothing for any other text.
std::optional<Decimal> parseDecimal(const QString& text);

// Rounds a decimal text to `places` decimals, halves away from zero, on the decimal digits themselves (never
// through a binary double). The answer has exactly `places` decimals and the text's own decimal separator
// (a comma when it has none): "2,346" -> "2,35", "2.5" at 0 -> "3". Throws kq::Error for a text that is no number.
QString roundDecimalText(const QString& text, int places);

}  // namespace kq::text

#pragma once

#include "base/Decimal.h"
#include "sql/Value.h"

#include <QDateTime>
#include <QString>

// Display masks of report fields, with the Brazilian separators: "." groups thousands, "," marks decimals.
namespace kq::reports {

// A number through a mask of digit places: "0" always shows a digit, "#" only when significant, "," in the
// integer part asks for thousands grouping, "." marks where the decimals begin. Text before the first and
// after the last digit place is kept ("R$ #,##0.00"); quoted text ('...' or "...") is kept as written.
// Up to three sections separated by ";" apply to positive, negative and zero values; with one section a
// negative value gets a leading "-". The value is rounded to the mask's decimals, halves away from zero.
// An empty mask gives the shortest text ("1234,5").
//   formatNumber(1234.5, "#,##0.00") == "1.234,50"    formatNumber(7, "0000") == "0007"
QString formatNumber(const Decimal& value, const QString& mask);

// A date or date-time through a mask of d/dd, m/mm (minutes right after an hour), yy/yyyy, h/hh, n/nn, s/ss;
// other characters are kept, quoted text is kept as written. An invalid value gives an empty text.
// An empty mask gives "dd/mm/yyyy", with " hh:nn:ss" when the time is not midnight.
QString formatDateTime(const QDateTime& value, const QString& mask);

// A field value as a report shows it: numbers and dates through the mask, text as it stands, NULL empty.
QString formatValue(const kq::sql::Value& value, const QString& mask);

}  // namespace kq::reports

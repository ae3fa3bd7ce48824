#pragma once

#include <QString>
#include <string_view>

// The text forms in which the XML tools hold a document's values, made from the layout's own texts
// ("12.50", "2020-03-11T15:32:17-03:00"), straight from the bytes the parser gives: the same texts
// base/ValueText.h formats, without a QDateTime or Decimal on the way. A text that does not fit its form
// throws kq::Error naming `element`.
namespace kq::xml::forms {

// Shortest decimal with a decimal comma and no grouping: "12.50" -> "12,5", "0.00" -> "0"; absent -> "0".
QString number(std::string_view text, std::string_view element);
// Decimal integer without leading zeros: "0001305" -> "1305"; absent -> "0".
QString integer(std::string_view text, std::string_view element);
// "dd/mm/yyyy hh:nn:ss", without the time when it is exactly midnight, from "yyyy-mm-dd[Thh:mm:ss...]";
// absent -> "30/12/1899".
QString dateTime(std::string_view text, std::string_view element);
// "dd/mm/yyyy" of a date or date-time; absent -> "30/12/1899".
QString date(std::string_view text, std::string_view element);
// A time of day alone ("17:04:25") as the date-time of the zero date: "30/12/1899 17:04:25";
// absent or midnight -> "30/12/1899".
QString timeOfDay(std::string_view text, std::string_view element);
// The text as written.
QString text(std::string_view text);

}  // namespace kq::xml::forms

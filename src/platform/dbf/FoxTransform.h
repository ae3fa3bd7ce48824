#pragma once

#include "base/Decimal.h"

#include <QDate>
#include <QString>

// FoxPro's TRANSFORM(value [, format]): a format is optional function codes ("@R", "@Z", "@!") followed
// by a blank and a picture. Number pictures take digits at "9" and "#", the decimal point at ".", a group
// separator at "," (blank while no digit stands to its left) and show asterisks when the number does not
// fit. Text pictures take a character at "X", "9", "#", "A", "N" and an upper-case one at "!"; with "@R"
// the other picture characters are inserted, without it they replace the character at their place; a
// text result is as wide as its picture.
namespace kq::dbf {

QString transformNumber(const Decimal& value, const QString& format);
QString transformText(const QString& value, const QString& format);
// Dates as DTOC() writes them (MM/DD/YYYY).
QString transformDate(const QDate& value);

}  // namespace kq::dbf

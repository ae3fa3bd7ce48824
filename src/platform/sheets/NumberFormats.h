#pragma once

#include <QString>

namespace kq::sheets {

// Whether a cell whose style carries this number format shows a date or time: the built-in date and time
// formats (14 to 22, 45 to 47), or a format code with a day, month, year, hour or second outside quoted texts
// and brackets.
bool isDateFormat(int builtInId, const QString& code);

}  // namespace kq::sheets

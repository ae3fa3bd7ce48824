#pragma once

#include "base/Decimal.h"

#include <QString>

// How the INSS calculator's numeric fields show and read their values.
namespace kq::taxpayroll::inssfield {

// What a typed field holds: "1234,5", "1.234,50" (with a comma, dots group the digits) or "1234.5"; 0 for an
// empty text or one that is no number.
Decimal typed(const QString& text);
// The value with a decimal comma, no grouping, without trailing zeros: "100", "7,5".
QString plain(const Decimal& value);
// Up to `places` decimals (rounded, trailing zeros dropped) with dots grouping the thousands: "1.234,568".
QString grouped(const Decimal& value, int places);

}  // namespace kq::taxpayroll::inssfield

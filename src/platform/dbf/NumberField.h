#pragma once

#include "base/Decimal.h"

#include <QByteArray>
#include <cstdint>

namespace kq::dbf {

// The text of an N or F field, read the one way every path (scan, index, record decoding) reads it.
// A field of blanks is zero, as xBase programs take a field never written. Anything that is not a plain
// number - the asterisks an xBase program leaves on overflow, NUL bytes, a decimal comma - has no value
// (SQL NULL). A number whose digits do not fit 64 bits, or one
// written with an exponent, is kept as a double instead of being cut to 64 bits.
struct NumberField {
    enum class Kind { Null, Exact, Large };
    Kind kind = Kind::Null;
    std::int64_t units = 0;  // Exact: the value is units / 10^scale
    int scale = 0;
    double approximate = 0;  // the value as a double (Exact and Large)

    static NumberField read(const char* text, int length);

    bool isNull() const { return kind == Kind::Null; }
    bool isWholeExact() const { return kind == Kind::Exact && scale == 0; }
    Decimal exact() const { return Decimal(units, scale); }
};

// The key equal numbers share in a hash index, whatever their written form ("12", "12.00", "1.2E1").
QByteArray numberKey(const Decimal& value);
QByteArray numberKey(double value);

}  // namespace kq::dbf

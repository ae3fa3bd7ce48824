/*
 * Parses the text of a numeric field in one pass. shapeOf checks the grammar and gathers the
 * mantissa as integer units with a scale. NumberField::read chooses the kind from that shape and
 * fills in the double beside it. numberKey turns a Decimal or a double into the text a hash index
 * keys the value by.
 */
#include "dbf/NumberField.h"

#include "base/Error.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace kq::dbf {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Accepts [sign] digits [. digits] [e [sign] digits]; counts what the mantissa holds.
struct Shape {
    bool valid = false;
    bool hasExponent = false;
    bool fitsExactly = true;
    std::int64_t units = 0;
    int scale = 0;
};

// Digits gather in a 128-bit integer so that the digit passing the 64-bit limit is still seen;
// after it the mantissa stops growing. Example: "-12.50" gives units -1250 and scale 2.
Shape shapeOf(const char* p, int n) {
    Shape s;
    int i = 0;
    bool negative = false;
    if (i < n && (p[i] == '-' || p[i] == '+')) negative = p[i++] == '-';
    using Wide = __int128;
    Wide units = 0;
    int digits = 0;
    bool point = false;
    for (; i < n; ++i) {
        if (isDigit(p[i])) {
            ++digits;
            if (point) ++s.scale;
            if (s.fitsExactly) units = units * 10 + (p[i] - '0');
            if (units > Wide(std::numeric_limits<std::int64_t>::max()) || s.scale > Decimal::kMaxScale)
                s.fitsExactly = false;
        } else if (p[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // A sign or a point with no digit is invalid, and so is an exponent with no digits.
    if (digits == 0) return s;
    if (i < n && (p[i] == 'e' || p[i] == 'E')) {
        s.hasExponent = true;
        ++i;
        if (i < n && (p[i] == '-' || p[i] == '+')) ++i;
        const int start = i;
        while (i < n && isDigit(p[i])) ++i;
        if (i == start) return s;
    }
    // Anything left over, such as an asterisk or a comma, leaves the shape invalid and the field
    // Null.
    s.valid = i == n;
    s.units = std::int64_t(negative ? -units : units);
    return s;
}

}  // namespace

NumberField NumberField::read(const char* text, int length) {
    int begin = 0, end = length;
    while (begin < end && text[begin] == ' ') ++begin;
    while (end > begin && text[end - 1] == ' ') --end;
    NumberField field;
    if (begin == end) {
        field.kind = Kind::Exact;
        return field;
    }
    const Shape shape = shapeOf(text + begin, end - begin);
    if (!shape.valid) return field;
    if (shape.fitsExactly && !shape.hasExponent) {
        field.kind = Kind::Exact;
        field.units = shape.units;
        field.scale = shape.scale;
        constexpr std::int64_t kExactInDouble = std::int64_t(1) << 53;
        // Units below 2^53 are exact in a double, so one division gives the value: "12.50" gives
        // 1250 / 100 = 12.5. Larger units, and Large fields, go through strtod on the trimmed text
        // instead.
        if (shape.units > -kExactInDouble && shape.units < kExactInDouble) {
            double divisor = 1;
            for (int i = 0; i < shape.scale; ++i) divisor *= 10;
            field.approximate = double(shape.units) / divisor;
            return field;
        }
    } else {
        field.kind = Kind::Large;
    }
    char buffer[258];  // a field holds at most 255 characters
    const int n = qMin(end - begin, int(sizeof buffer) - 1);
    std::memcpy(buffer, text + begin, size_t(n));
    buffer[n] = 0;
    field.approximate = std::strtod(buffer, nullptr);
    return field;
}

QByteArray numberKey(const Decimal& value) {
    // A whole value is printed from its units directly, without normalizing.
    if (value.scale() == 0) return QByteArray::number(qlonglong(value.units()));
    return value.normalized().toString().toLatin1();
}

QByteArray numberKey(double value) {
    try {
        // Decimal::fromDouble throws Error for a value beyond a Decimal, and the catch then keys
        // it by 17 significant digits.
        return numberKey(Decimal::fromDouble(value));
    } catch (const Error&) {
        // Beyond what a Decimal holds: the shortest text that reads back as the same double.
        return QByteArray("~") + QByteArray::number(value, 'g', 17);
    }
}

}  // namespace kq::dbf

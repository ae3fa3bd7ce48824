/*
 * Exact decimal arithmetic on a 64-bit unit count and a scale of 0 to 18 places. Intermediate work
 * is done in 128-bit integers, so scaled sums and products fit before narrow checks that the
 * result fits in 64 bits. Addition and comparison first align both sides to the larger scale.
 * Multiplication adds the scales and rounds digits away once the sum passes kMaxScale. Text is the
 * main way in and out: parse builds the units digit by digit, and toString writes them back with
 * exactly scale places.
 */
#include "base/Decimal.h"

#include "base/Error.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace kq {
namespace {

using Wide = __int128;

// Callers pass only scale differences, each between 0 and 18, so the result always fits in 128
// bits.
Wide pow10(int n) {
    Wide r = 1;
    for (int i = 0; i < n; ++i) r *= 10;
    return r;
}

std::int64_t narrow(Wide v) {
    // A result outside int64 becomes a kq::Error instead of a wrapped value.
    if (v > std::numeric_limits<std::int64_t>::max() || v < std::numeric_limits<std::int64_t>::min())
        throw Error(QStringLiteral("Valor numérico grande demais"));
    return static_cast<std::int64_t>(v);
}

// Brings both operands to the larger scale.
void align(const Decimal& a, const Decimal& b, Wide& ua, Wide& ub, int& scale) {
    scale = std::max(a.scale(), b.scale());
    // For example, 1.5 (15, scale 1) and 2.25 (225, scale 2) align at scale 2 as 150 and 225.
    ua = Wide(a.units()) * pow10(scale - a.scale());
    ub = Wide(b.units()) * pow10(scale - b.scale());
}

}  // namespace

Decimal::Decimal(std::int64_t units, int scale) : units_(units), scale_(scale) {
    // Every Decimal built here keeps a scale from 0 to kMaxScale.
    if (scale < 0 || scale > kMaxScale) throw Error(QStringLiteral("Escala decimal inválida: %1").arg(scale));
}

std::optional<Decimal> Decimal::parse(const QString& text) {
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    // At most one leading sign is taken, and only "-" negates.
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        negative = t[i] == QLatin1Char('-');
        ++i;
    }
    Wide units = 0;
    int scale = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        // Only ASCII digits count, so other Unicode digits make the text invalid.
        if (c.isDigit() && c.unicode() < 128) {
            seenDigit = true;
            if (seenPoint) {
                // Past 18 decimals only zeros are accepted, and they are dropped. A 19th zero
                // parses at scale 18, while any other 19th digit fails.
                if (scale == kMaxScale) {
                    if (c != QLatin1Char('0')) return std::nullopt;
                    continue;
                }
                ++scale;
            }
            units = units * 10 + (c.unicode() - '0');
            // The magnitude is checked after each digit, so an overlong number fails as soon as it
            // passes the int64 maximum.
            if (units > Wide(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !seenPoint) {
            seenPoint = true;
        } else {
            return std::nullopt;
        }
    }
    // Empty text, a lone sign or a lone point has no digit and fails.
    if (!seenDigit) return std::nullopt;
    return Decimal(static_cast<std::int64_t>(negative ? -units : units), scale);
}

Decimal Decimal::fromText(const QString& text) {
    if (auto d = parse(text)) return *d;
    throw Error(QStringLiteral("'%1' não é um número válido").arg(text));
}

Decimal Decimal::fromDouble(double value) {
    if (!std::isfinite(value)) throw Error(QStringLiteral("Valor numérico inválido"));
    char buf[64];
    // Tries 0, 1, 2 and more places and stops at the first text that reads back as the same
    // double; 0.1 stops at "0.1". If no width matches, the 18-place text is used.
    for (int places = 0; places <= kMaxScale; ++places) {
        std::snprintf(buf, sizeof buf, "%.*f", places, value);
        if (std::strtod(buf, nullptr) == value) break;
    }
    return fromText(QString::fromLatin1(buf));
}

Decimal Decimal::rounded(int places) const {
    if (places < 0 || places > kMaxScale) throw Error(QStringLiteral("Casas decimais inválidas: %1").arg(places));
    // More places only multiply the units: 1.5 to 3 places is 1500 at scale 3.
    if (places >= scale_) return Decimal(narrow(Wide(units_) * pow10(places - scale_)), places);
    const Wide div = pow10(scale_ - places);
    Wide q = Wide(units_) / div;
    const Wide r = Wide(units_) % div;
    // Halves go away from zero. For 1.25 to one place, q is 12, r is 5 and div is 10; twice is 10,
    // which is at least div, so q becomes 13 and the result is 1.3. For -1.25, truncating division
    // gives -12 and r -5, so the result is -1.3.
    const Wide twice = (r < 0 ? -r : r) * 2;
    if (twice >= div) q += (units_ < 0 ? -1 : 1);
    return Decimal(narrow(q), places);
}

Decimal Decimal::normalized() const {
    std::int64_t u = units_;
    int s = scale_;
    // For example, 2.500 (2500, scale 3) becomes (25, scale 1), and zero at any scale becomes (0,
    // scale 0).
    while (s > 0 && u % 10 == 0) {
        u /= 10;
        --s;
    }
    return Decimal(u, s);
}

QString Decimal::toString(QChar point) const {
    const bool negative = units_ < 0;
    // The sign is removed in 128 bits, so the int64 minimum also has a positive magnitude.
    Wide magnitude = units_;
    if (negative) magnitude = -magnitude;
    QString digits;
    // The do-while writes at least one digit, so zero prints as "0".
    do {
        digits.prepend(QChar(char('0' + int(magnitude % 10))));
        magnitude /= 10;
    } while (magnitude > 0);
    if (scale_ > 0) {
        while (digits.size() <= scale_) digits.prepend(QLatin1Char('0'));
        digits.insert(digits.size() - scale_, point);
    }
    if (negative) digits.prepend(QLatin1Char('-'));
    return digits;
}

// Converts through the text with "." as the point, so the double is read from the exact decimal
// digits.
double Decimal::toDouble() const { return toString().toDouble(); }

Decimal Decimal::operator+(const Decimal& other) const {
    Wide a, b;
    int scale;
    align(*this, other, a, b, scale);
    return Decimal(narrow(a + b), scale);
}

// Subtraction is addition of the negated operand, with the same alignment and range check.
Decimal Decimal::operator-(const Decimal& other) const { return *this + (-other); }

Decimal Decimal::operator*(const Decimal& other) const {
    Wide product = Wide(units_) * Wide(other.units_);
    int scale = scale_ + other.scale_;
    while (scale > kMaxScale) {  // keep the scale in range, rounding the last digit away from zero
        const Wide r = product % 10;
        product /= 10;
        // The product == 0 test covers a negative value whose quotient truncated to zero. For
        // example, -5 with r = -5 becomes -1, not +1.
        if ((r < 0 ? -r : r) >= 5) product += (product < 0 || (product == 0 && r < 0)) ? -1 : 1;
        --scale;
    }
    return Decimal(narrow(product), scale);
}

// Aligning first makes 1.50 and 1.5 compare equal.
int Decimal::compare(const Decimal& other) const {
    Wide a, b;
    int scale;
    align(*this, other, a, b, scale);
    return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace kq

#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace kq {

// An exact decimal number: an integer count of units of 10^-scale. Money and quantities travel as Decimal
// (or as its text), never through a binary double where a decimal result is written.
class Decimal {
public:
    static constexpr int kMaxScale = 18;

    Decimal() = default;
    Decimal(std::int64_t units, int scale);
    static Decimal fromInt(std::int64_t value) { return Decimal(value, 0); }

    // Parses "-1234.5", "1234,5", "+.5", "12" (either "." or "," as the decimal point, no grouping,
    // blanks around are ignored). Returns nothing for any other text or a value that does not fit.
    static std::optional<Decimal> parse(const QString& text);
    // As parse, but throws kq::Error naming the text.
    static Decimal fromText(const QString& text);
    // The shortest decimal that reads back as the same double, limited to kMaxScale places.
    static Decimal fromDouble(double value);

    std::int64_t units() const { return units_; }
    int scale() const { return scale_; }
    bool isZero() const { return units_ == 0; }
    bool isNegative() const { return units_ < 0; }

    // Rounds to `places` decimals, halves away from zero; more places pad with zeros.
    Decimal rounded(int places) const;
    // The same value with trailing fractional zeros removed.
    Decimal normalized() const;

    // Plain text with the given decimal point and exactly scale() decimals: "-12.50".
    QString toString(QChar point = QLatin1Char('.')) const;
    double toDouble() const;

    Decimal operator+(const Decimal& other) const;
    Decimal operator-(const Decimal& other) const;
    Decimal operator*(const Decimal& other) const;
    Decimal operator-() const { return Decimal(-units_, scale_); }
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    Decimal& operator-=(const Decimal& other) { return *this = *this - other; }

    int compare(const Decimal& other) const;
    bool operator==(const Decimal& other) const { return compare(other) == 0; }
    bool operator<(const Decimal& other) const { return compare(other) < 0; }

private:
    std::int64_t units_ = 0;
    int scale_ = 0;
};

}  // namespace kq

#pragma once

#include "base/Decimal.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <variant>

namespace kq::sql {

// What a column holds, as far as the tools care.
enum class FieldKind { Text, Integer, Float, Decimal, Date, Time, DateTime, Boolean, Blob, Unknown };

QString fieldKindName(FieldKind kind);

// One value travelling to or from a database: NULL, or exactly one typed value.
class Value {
public:
    using Storage = std::variant<std::monostate, QString, std::int64_t, kq::Decimal, double, QDate, QTime,
                                 QDateTime, bool, QByteArray>;

    Value() = default;
    Value(const QString& text) : v_(text) {}
    Value(const char* text) : v_(QString::fromUtf8(text)) {}
    Value(std::int64_t number) : v_(number) {}
    Value(int number) : v_(std::int64_t(number)) {}
    Value(const kq::Decimal& number) : v_(number) {}
    Value(double number) : v_(number) {}
    Value(const QDate& date) : v_(date) {}
    Value(const QTime& time) : v_(time) {}
    Value(const QDateTime& moment) : v_(moment) {}
    Value(bool flag) : v_(flag) {}
    Value(const QByteArray& bytes) : v_(bytes) {}

    static Value null() { return Value(); }

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    const Storage& storage() const { return v_; }
    template <typename T> bool holds() const { return std::holds_alternative<T>(v_); }
    template <typename T> const T& get() const { return std::get<T>(v_); }

    // Conversions used when a column is read "as text", "as number", ... A NULL reads as empty text, zero
    // or an invalid date-time. Text that is no number reads as zero for toDecimal/toInt/toDouble.
    QString toText() const;
    kq::Decimal toDecimal() const;
    std::int64_t toInt() const;
    double toDouble() const;
    QDateTime toDateTime() const;
    QDate toDate() const;

    bool operator==(const Value& other) const { return v_ == other.v_; }

private:
    Storage v_;
};

}  // namespace kq::sql

#include "sql/Value.h"

#include <QLocale>
#include <cmath>

namespace kq::sql {

// Lower-case names for each kind; Unknown, and any value outside the enumerators, ends at
// "unknown".
QString fieldKindName(FieldKind kind) {
    switch (kind) {
    case FieldKind::Text: return QStringLiteral("text");
    case FieldKind::Integer: return QStringLiteral("integer");
    case FieldKind::Float: return QStringLiteral("floating");
    case FieldKind::Decimal: return QStringLiteral("decimal");
    case FieldKind::Date: return QStringLiteral("date");
    case FieldKind::Time: return QStringLiteral("time");
    case FieldKind::DateTime: return QStringLiteral("datetime");
    case FieldKind::Boolean: return QStringLiteral("boolean");
    case FieldKind::Blob: return QStringLiteral("blob");
    case FieldKind::Unknown: break;
    }
    return QStringLiteral("unknown");
}

namespace {
// Merges the lambdas' call operators into one visitor, so std::visit picks the lambda for the held
// alternative; the deduction guide below lets it be built from a brace list.
template <class... Ts> struct overloaded : Ts... { using Ts::operator()...; };
template <class... Ts> overloaded(Ts...) -> overloaded<Ts...>;
}  // namespace

QString Value::toText() const {
    return std::visit(overloaded{
                          [](std::monostate) { return QString(); },
                          [](const QString& s) { return s; },
                          [](std::int64_t i) { return QString::number(i); },
                          [](const kq::Decimal& d) { return d.toString(); },
                          [](double d) {
                              // Beyond what a Decimal holds (a DBF number of 20 digits, 1e30): the double's shortest text.
                              if (!(std::fabs(d) < 9e18)) return QString::number(d, 'g', QLocale::FloatingPointShortest);
                              // NaN and infinities also fail the test above, since every
                              // comparison with NaN is false, so only finite values under 9e18
                              // reach Decimal here.
                              return kq::Decimal::fromDouble(d).normalized().toString();
                          },
                          [](const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); },
                          [](const QTime& t) { return t.toString(QStringLiteral("HH:mm:ss")); },
                          [](const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); },
                          [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); },
                          [](const QByteArray& b) { return QString::fromUtf8(b); },
                      },
                      v_);
}

kq::Decimal Value::toDecimal() const {
    if (auto d = std::get_if<kq::Decimal>(&v_)) return *d;
    if (auto i = std::get_if<std::int64_t>(&v_)) return kq::Decimal::fromInt(*i);
    if (auto f = std::get_if<double>(&v_)) return kq::Decimal::fromDouble(*f);
    if (auto b = std::get_if<bool>(&v_)) return kq::Decimal::fromInt(*b ? 1 : 0);
    // Text that Decimal cannot parse gives a default Decimal; dates, times, bytes and NULL fall to
    // the same result below.
    if (auto s = std::get_if<QString>(&v_)) return kq::Decimal::parse(*s).value_or(kq::Decimal());
    return kq::Decimal();
}

std::int64_t Value::toInt() const {
    if (auto i = std::get_if<std::int64_t>(&v_)) return *i;
    // llround rounds halves away from zero: 2.5 gives 3, -2.5 gives -3.
    if (auto f = std::get_if<double>(&v_)) return std::int64_t(std::llround(*f));
    return toDecimal().rounded(0).units();
}

double Value::toDouble() const {
    if (auto f = std::get_if<double>(&v_)) return *f;
    return toDecimal().toDouble();
}

QDateTime Value::toDateTime() const {
    if (auto t = std::get_if<QDateTime>(&v_)) return *t;
    if (auto d = std::get_if<QDate>(&v_)) return d->startOfDay();
    if (auto s = std::get_if<QString>(&v_)) {
        // Text is tried first as an ISO date-time, then as a bare ISO date at the start of its
        // day; anything else stays invalid.
        QDateTime t = QDateTime::fromString(*s, Qt::ISODate);
        if (!t.isValid()) t = QDate::fromString(*s, Qt::ISODate).startOfDay();
        return t;
    }
    return {};
}

QDate Value::toDate() const {
    if (auto d = std::get_if<QDate>(&v_)) return *d;
    return toDateTime().date();
}

}  // namespace kq::sql

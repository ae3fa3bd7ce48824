/*
 * Checks decimal parameters against the precision and scale of their database columns before a row
 * is written. limitsOf reads a table's decimal columns once through tableFields and caches them in
 * tables_, keyed by the upper-cased column name. check rounds each decimal to the column's scale
 * and compares its digit count with the precision.
 */
#include "xml/NfceColumnLimits.h"

#include "base/Error.h"

namespace kq::xml {
namespace {

int digitCount(std::int64_t units) {
    // Negating through unsigned arithmetic keeps the most negative int64 from overflowing.
    std::uint64_t magnitude = units < 0 ? std::uint64_t(0) - std::uint64_t(units) : std::uint64_t(units);
    int digits = 1;
    while (magnitude >= 10) {
        magnitude /= 10;
        ++digits;
    }
    return digits;
}

}  // namespace

const QHash<QString, NfceColumnLimits::Limit>& NfceColumnLimits::limitsOf(const QString& table) {
    const auto known = tables_.constFind(table);
    if (known != tables_.constEnd()) return *known;
    QHash<QString, Limit> limits;
    for (const sql::Column& column : db_.tableFields(table))
        if (column.kind == sql::FieldKind::Decimal) limits.insert(column.name.toUpper(), Limit{column.width, column.decimals});
    return *tables_.insert(table, std::move(limits));
}

void NfceColumnLimits::check(const QString& table, const sql::Params& params) {
    const auto& limits = limitsOf(table);
    for (auto it = params.all().cbegin(); it != params.all().cend(); ++it) {
        if (!it.value().holds<kq::Decimal>()) continue;
        const auto limit = limits.constFind(it.key());
        // Parameters with no matching decimal column, and columns whose precision the database
        // does not give, are not checked.
        if (limit == limits.constEnd() || limit->precision <= 0) continue;
        const kq::Decimal& value = it.value().get<kq::Decimal>();
        bool fits = false;
        try {
            // The digits counted include the scale: 1234.567 bound for NUMERIC(5,2) rounds to
            // 123457 units, which is six digits, more than five, so it is refused.
            fits = digitCount(value.rounded(limit->decimals).units()) <= limit->precision;
        } catch (const Error&) {
            // Too many digits even for the arithmetic: certainly more than the column holds.
        }
        if (!fits)
            throw Error(QStringLiteral("o valor %1 não cabe na coluna %2.%3 (até %4 dígitos antes da vírgula); "
                                       "a nota não foi gravada")
                            .arg(value.toString(QLatin1Char(',')), table, it.key())
                            .arg(limit->precision - limit->decimals));
    }
}

}  // namespace kq::xml

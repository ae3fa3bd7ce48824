/*
 * Turns one ARQ_ENT1 item into the rounded values of a return item. It cuts the texts to their
 * widths, keeps only the CFOP digits, reconciles the quantity with the total and builds the ICMS,
 * IPI and ICMS-ST tax blocks. Quantity division is done exactly in 128-bit integers, with halves
 * rounded away from zero.
 */
#include "dbftools/returninvoice/ReturnItem.h"

#include "sql/Query.h"

namespace kq::returninvoice {

namespace {

// a ÷ b rounded to `places` decimals, halves away from zero; b is not zero.
Decimal divided(const Decimal& a, const Decimal& b, int places) {
    // a = A·10^-sa, b = B·10^-sb: a ÷ b in units of 10^-places is A·10^(places + sb - sa) ÷ B.
    __int128 numerator = a.units();
    // Example: a = 10.00 (1000, scale 2), b = 3.0000 (30000, scale 4), places 4. The shift is 4 +
    // 4 − 2 = 6, so the numerator becomes 10^9. (2·10^9 + 30000) ÷ 60000 = 33333, which is 3.3333.
    __int128 denominator = b.units();
    int shift = places + b.scale() - a.scale();
    for (; shift > 0; --shift) numerator *= 10;
    for (; shift < 0; ++shift) denominator *= 10;
    const bool negative = (numerator < 0) != (denominator < 0);
    if (numerator < 0) numerator = -numerator;
    if (denominator < 0) denominator = -denominator;
    // Adding the denominator to the doubled numerator rounds the magnitude half up; the sign is
    // applied afterwards, which makes halves round away from zero.
    const __int128 quotient = (numerator * 2 + denominator) / (denominator * 2);
    return Decimal(std::int64_t(negative ? -quotient : quotient), places);
}

Decimal percentOf(const Decimal& amount, const Decimal& rate) {
    const Decimal product = amount * rate;
    return Decimal(product.units(), product.scale() + 2).rounded(2);
}

// A tax charged on the whole item total when its rate is above zero.
ItemTax taxOnTotal(const Decimal& rate, const Decimal& total) {
    // A zero or negative rate gives "N" with rate, base and value all 0.00.
    if (!(Decimal() < rate)) return {QStringLiteral("N"), Decimal(0, 2), Decimal(0, 2), Decimal(0, 2)};
    return {QStringLiteral("S"), rate.rounded(2), total, percentOf(total, rate)};
}

}  // namespace

EntryItem EntryItem::fromRow(const sql::Query& row) {
    return {row.text(QStringLiteral("CODIG")),    row.text(QStringLiteral("DESCR")),
            row.text(QStringLiteral("UNI")),      row.text(QStringLiteral("CST")),
            row.text(QStringLiteral("CSTIPI")),   row.number(QStringLiteral("QTD")),
            row.number(QStringLiteral("UNITARIO")), row.number(QStringLiteral("TOTAL")),
            row.number(QStringLiteral("ICM")),    row.number(QStringLiteral("ICMSST")),
            row.number(QStringLiteral("ALIQIP"))};
}

// Keeps digits only: "5.202" gives "5202", "6-202-1" gives "6202", and text with no digits gives
// an empty CFOP.
QString itemCfop(const QString& typed) {
    QString digits;
    for (const QChar c : typed)
        if (c.isDigit()) digits += c;
    return digits.left(4);
}

Decimal returnQuantity(const Decimal& quantity, const Decimal& unitPrice, const Decimal& total) {
    const Decimal unit = unitPrice.rounded(4);
    const Decimal rounded = total.rounded(2);
    // Example: quantity 3, unit price 3.3333, total 10.00. 3 × 3.3333 = 9.9999, which rounds to
    // 10.00 and matches, so 3 is kept.
    if ((quantity.rounded(4) * unit).rounded(2) == rounded || unit.isZero()) return quantity.rounded(4);
    // Example: quantity 2, unit price 5.0000, total 12.00. 10.00 does not match, so 12.00 ÷ 5
    // gives 2.4000.
    const Decimal divided4 = divided(rounded, unit, 4);
    return divided4.isZero() ? quantity.rounded(4) : divided4;
}

ReturnItem makeReturnItem(const EntryItem& entry, const QString& typedCfop, int seq) {
    ReturnItem item;
    item.seq = seq;
    item.code = entry.code.left(13);
    item.description = entry.description.left(200);
    // A blank unit becomes "UN"; any other unit is cut to three characters without trimming.
    item.unit = entry.unit.trimmed().isEmpty() ? QStringLiteral("UN") : entry.unit.left(3);
    item.cst = entry.cst.left(3);
    item.cstIpi = entry.cstIpi.left(3);
    item.cfop = itemCfop(typedCfop);
    item.quantity = returnQuantity(entry.quantity, entry.unitPrice, entry.total);
    item.unitPrice = entry.unitPrice.rounded(4);
    item.total = entry.total.rounded(2);
    item.icms = taxOnTotal(entry.icmsRate, item.total);
    item.ipi = taxOnTotal(entry.ipiRate, item.total);
    item.icmsSt = taxOnTotal(entry.icmsStRate, item.total);
    // ICMS-ST keeps its flag and rate, but its base and value are forced to zero after taxOnTotal.
    item.icmsSt.base = item.icmsSt.value = Decimal(0, 2);
    return item;
}

}  // namespace kq::returninvoice

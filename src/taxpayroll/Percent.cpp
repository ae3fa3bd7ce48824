/*
 * Takes percent % of a value by multiplying and then shifting the decimal point two places.
 */
#include "taxpayroll/Percent.h"

namespace kq::taxpayroll {

Decimal percentOf(const Decimal& value, const Decimal& percent) {
    Decimal product = value * percent;
    if (product.scale() > Decimal::kMaxScale - 2) product = product.rounded(Decimal::kMaxScale - 2);
    // Example: 1000 x 7,5 has units 75000 at scale 1; scale 3 reads 75.
    return Decimal(product.units(), product.scale() + 2);
}

}  // namespace kq::taxpayroll

#pragma once

#include "base/Decimal.h"

namespace kq::taxpayroll {

// percent % of value, exact (the scale is only bounded to what a Decimal holds).
Decimal percentOf(const Decimal& value, const Decimal& percent);

}  // namespace kq::taxpayroll

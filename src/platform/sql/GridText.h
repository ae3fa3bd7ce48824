#pragma once

#include "sql/Value.h"

namespace kq::sql {

// How a grid shows a value: dates "dd/mm/yyyy", date-times "dd/mm/yyyy hh:mm:ss" (the time left out at
// midnight), numbers with a decimal comma and no grouping, NULL as empty.
QString gridText(const Value& value);

}  // namespace kq::sql

#pragma once

#include <QString>

namespace kq::demo {

// The tables of the suite's stock folder (products, people, invoices, movements, ...) with made-up rows.
void writeStock(const QString& folder);

}  // namespace kq::demo

#pragma once

#include <QString>

namespace kq::demo {

// Writes the suite's DBF tables of the demo under a drive root (the folder that stands for "C:"):
// KQ/ESTOQUE and KQ/orbel. Tables that already exist are left as they are.
void writeDbfTables(const QString& driveRoot);

}  // namespace kq::demo

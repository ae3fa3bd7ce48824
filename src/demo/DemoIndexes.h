#pragma once

#include <QString>

namespace kq::demo {

// The index files of the demo tables, as the suite's programs keep them: a structural .CDX on the stock
// folder's products, movements and sale invoices, and .NTX files on the TIRK folder's products (one of them
// named in the folder's index settings, its name not the table's).
void writeDemoIndexes(const QString& driveRoot);

}  // namespace kq::demo

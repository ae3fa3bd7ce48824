#pragma once

#include <QString>

namespace kq::demo {

// The demo's EFD ICMS/IPI file, "C:\KQ\SPED\EFD_ICMS_IPI_DEMO.TXT", for the SPED adjustment: a company with
// its participants, units, items and operation natures, NFC-e sales with their analytic lines, a cancelled
// document and a C195 with its C197, every count of the blocks and of block 9 right.
QString demoSpedFile(const QString& driveRoot);

// Writes the file (replacing one that is there). Throws kq::Error when it cannot be written.
void writeDemoSpedFile(const QString& driveRoot);

}  // namespace kq::demo

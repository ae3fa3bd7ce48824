#pragma once

#include <QString>

namespace kq::demo {

// The demo's EFD ICMS/IPI file, "C:\KQ\SPED\EFD_ICMS_IPI_DEMO.TXT", for the SPED adjustment: a company with
// its participants, units, items and operation natures, NFC-e sales with their analytic lines, a cancelled
// document and a C195 with its C197, every count of the blocks and of block 9 right.
QString demoSpedFile(const QString& driveRoot);

// Writes the file (replacing one that is there). Throws kq::Error when it cannot be written.
void writeDemoSpedFile(const QString& driveRoot);

// The file, and when a settings file is named and holds no accountant yet, the demo's accountant in the
// complementary data of the generation (section "BL_0-CONT"), so that a generation from the demo file is
// one the validator accepts.
void writeDemoSped(const QString& driveRoot, const QString& settingsFile);

}  // namespace kq::demo

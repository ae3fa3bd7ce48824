#pragma once

#include <QString>

namespace kq::demo {

// How many NFC-e files a demo root holds, and where: "C:\KQ\ESTOQUE\NFCE\ARQ. NFCE\nfe", the system's folder
// of NFC-e files, for the XML import, verification and unification.
inline constexpr int kDemoNfceFiles = 40;
QString demoNfceFolder(const QString& driveRoot);

// Writes `count` authorised NFC-e files of layout 4.00, issued in January 2024, into `folder` (about 7 KB
// each: a few items and payments, signature and QR-code blocks), the same ones for the same seed. Files
// already there are kept. Throws kq::Error naming a file that cannot be written.
void writeDemoNfceFiles(const QString& folder, int count, unsigned seed = 20240115);

}  // namespace kq::demo

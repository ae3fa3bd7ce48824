#pragma once

#include <QString>

namespace kq::bench {

// Writes `count` authorised NFC-e files of layout 4.00 into `folder` (about 6 KB each: a few items and
// payments, signature and QR-code blocks), the same ones for the same seed. Files already there are kept.
void generateNfceFiles(const QString& folder, int count, unsigned seed = 20240115);

}  // namespace kq::bench

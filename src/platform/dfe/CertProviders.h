#pragma once

#include <QStringList>

namespace kq::dfe {

// Loads OpenSSL's "default" and "legacy" providers once per process. Many A1 files from Brazilian
// certifying authorities are encrypted with RC2-40, which only the legacy provider offers.
void ensureCryptoProviders();

// The text of OpenSSL's error queue (emptied), for messages; empty when the queue is empty.
QString takeOpenSslErrors();

}  // namespace kq::dfe

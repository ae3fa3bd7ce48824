#pragma once

#include <QString>

namespace kq::demo {

// The emergency-benefit window opens its working table "bem_lancamentos" in the program's folder: when a
// settings file is named (it lies beside the program), the demo's empty table of C:\KQ is copied into that
// folder unless one is already there. Throws kq::Error when the copy fails.
void copyBemWorkTable(const QString& driveRoot, const QString& settingsFile);

}  // namespace kq::demo

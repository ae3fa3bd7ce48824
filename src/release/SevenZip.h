#pragma once

#include <QString>
#include <QStringList>

namespace kq::release {

// The 7-Zip command-line program: "7z.exe" in the program's folder on Windows, "7zz" on the search path
// elsewhere. Empty when it cannot be found.
QString sevenZipProgram(const QString& programFolder);

// Runs "7-Zip a -ssw -tzip ZIP INPUTS..." in `workFolder`, as an argument list (no shell). A zip of that name
// is removed first, since "a" would add to it. Throws kq::Error naming the zip and 7-Zip's own report when
// the program is missing, does not start or ends with anything but success.
void compressZip(const QString& program, const QString& workFolder, const QString& zipPath, const QStringList& inputs);

}  // namespace kq::release

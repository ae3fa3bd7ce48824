#pragma once

#include <QString>

namespace kq::settings {

// The program file's full path: the running executable, unless a test pointed it elsewhere.
QString programFilePath();
// Points programSettingsPath() and loginFilePath() at another program file; an empty path restores the
// running executable.
void setProgramFilePath(const QString& path);

// The program's settings file: the program path with its extension replaced by ".ini".
QString programSettingsPath();
// "KQLogin.INI" in the program's folder, written by another program of the suite. Off Windows an existing
// file of that name in any case is found.
QString loginFilePath();
bool loginFileExists();

}  // namespace kq::settings

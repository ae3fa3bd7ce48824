#pragma once

#include <QString>

namespace kq::release {

// Copies a file over any file of the target's name and gives the copy the source's modification time.
// Throws kq::Error naming the source and the reason.
void copyKeepingTime(const QString& source, const QString& target);
// Creates the folder and its parents; throws kq::Error naming it when that fails.
void makeFolder(const QString& folder);
// Removes a folder with everything in it; nothing when it does not exist. Throws kq::Error naming it.
void removeFolder(const QString& folder);
// Removes a file when it exists; throws kq::Error naming it when it stays.
void removeFileIfPresent(const QString& path);

}  // namespace kq::release

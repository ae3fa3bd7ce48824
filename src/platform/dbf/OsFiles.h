#pragma once

#include <QString>

namespace kq::dbf::osfile {

// Makes what was written through `fd` durable (fsync); false when the system refused.
bool syncToDisk(int fd);
// Makes the folder's list of names durable (a file just made in it); Windows does that by itself.
bool syncFolder(const QString& path);
// Whether `path` still names the file open as `fd` (another process may have deleted or replaced it).
bool stillNamed(int fd, const QString& path);
// Sets the file's modification time to now, by the clock that stamps writes; false when the system refused.
bool touch(const QString& path);

}  // namespace kq::dbf::osfile

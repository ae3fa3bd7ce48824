#pragma once

#include <QString>

namespace kq::dbf::osfile {

// Makes what was written through `fd` durable (fsync); false when the system refused.
bool syncToDisk(int fd);
// Whether `path` still names the file open as `fd` (another process may have deleted or replaced it).
bool stillNamed(int fd, const QString& path);

}  // namespace kq::dbf::osfile

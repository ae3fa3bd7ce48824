#pragma once

#include <QString>
#include <vector>

class QFile;

namespace kq::dbf::osfile {

// Makes what was written through `fd` durable (fsync); false when the system refused.
bool syncToDisk(int fd);
// Makes the folder's list of names durable (a file just made in it); Windows does that by itself.
bool syncFolder(const QString& path);
// Whether `path` still names the file open as `fd` (another process may have deleted or replaced it).
bool stillNamed(int fd, const QString& path);
// Sets the file's modification time to now, by the clock that stamps writes; false when the system refused.
bool touch(const QString& path);
// Reads up to `length` bytes at `offset` of an open file (one system call where the system allows it):
// the bytes read, fewer where the file ends, -1 when the system refused.
qint64 readAt(QFile& file, qint64 offset, char* into, qint64 length);
// Writes `length` bytes at `offset`; false when the system refused or wrote fewer.
bool writeAt(QFile& file, qint64 offset, const char* from, qint64 length);
// Bytes written one after another, as by one writeAt of them all.
struct Piece {
    const char* data;
    qint64 size;
};
bool writePiecesAt(QFile& file, qint64 offset, const std::vector<Piece>& pieces);

}  // namespace kq::dbf::osfile

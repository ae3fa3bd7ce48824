/*
 * Gives the file layer positioned reads and writes, syncing, and file-identity checks on both
 * platforms. Windows goes through QFile seeks and Win32 handles. Other systems use pread, pwrite
 * and pwritev on QFile's descriptor, which leave the descriptor's file position alone. Every call
 * reports failure as false or -1 rather than throwing, so the caller decides what an error means.
 */
#include "dbf/OsFiles.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <climits>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#endif

namespace kq::dbf::osfile {

#ifdef Q_OS_WIN

bool syncToDisk(int fd) { return _commit(fd) == 0; }

bool syncFolder(const QString&) { return true; }

bool stillNamed(int fd, const QString& path) {
    BY_HANDLE_FILE_INFORMATION open{}, named{};
    if (!GetFileInformationByHandle(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &open)) return false;
    // Access 0 with every share flag only reads the file's identity, without blocking or being
    // blocked by other opens.
    const HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), 0,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const bool ok = GetFileInformationByHandle(h, &named);
    CloseHandle(h);
    return ok && open.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
           open.nFileIndexHigh == named.nFileIndexHigh && open.nFileIndexLow == named.nFileIndexLow;
}

bool touch(const QString& path) {
    const HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), FILE_WRITE_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // Only the last-write time is set; the null pointers leave the creation and access times as
    // they are.
    const bool ok = SetFileTime(h, nullptr, nullptr, &now);
    CloseHandle(h);
    return ok;
}

qint64 readAt(QFile& file, qint64 offset, char* into, qint64 length) {
    if (!file.seek(offset)) return -1;
    return file.read(into, length);
}

bool writeAt(QFile& file, qint64 offset, const char* from, qint64 length) {
    return file.seek(offset) && file.write(from, length) == length;
}

bool writePiecesAt(QFile& file, qint64 offset, const std::vector<Piece>& pieces) {
    for (const Piece& piece : pieces) {
        // A failed piece stops the loop, and the pieces before it stay written.
        if (!writeAt(file, offset, piece.data, piece.size)) return false;
        offset += piece.size;
    }
    return true;
}

#else

bool syncToDisk(int fd) {
    // fsync is retried when a signal interrupts it; any other error is a failure.
    while (::fsync(fd) != 0)
        if (errno != EINTR) return false;
    return true;
}

bool syncFolder(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = syncToDisk(fd);
    ::close(fd);
    return ok;
}

bool stillNamed(int fd, const QString& path) {
    struct stat open{}, named{};
    // Device and inode identify the file, so a name that now points at a replacement compares
    // unequal. A deleted name fails stat and answers false.
    if (fstat(fd, &open) != 0 || stat(QFile::encodeName(path).constData(), &named) != 0) return false;
    return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

bool touch(const QString& path) {
    // The access time is left as it is (UTIME_OMIT), and the modification time is set to now.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
    return utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

qint64 readAt(QFile& file, qint64 offset, char* into, qint64 length) {
    qint64 done = 0;
    while (done < length) {
        const ssize_t n = ::pread(file.handle(), into + done, size_t(length - done), off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        // A read of zero bytes is the end of the file: the count so far is returned, short of
        // length.
        if (n == 0) break;
        done += n;
    }
    return done;
}

bool writeAt(QFile& file, qint64 offset, const char* from, qint64 length) {
    qint64 done = 0;
    while (done < length) {
        const ssize_t n = ::pwrite(file.handle(), from + done, size_t(length - done), off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as a failure, so the loop cannot spin forever.
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

bool writePiecesAt(QFile& file, qint64 offset, const std::vector<Piece>& pieces) {
    std::vector<iovec> left;
    left.reserve(pieces.size());
    for (const Piece& piece : pieces) {
        // Empty pieces are dropped so that every entry left has bytes for the stepping loop below
        // to consume.
        if (piece.size > 0) left.push_back({const_cast<char*>(piece.data), size_t(piece.size)});
    }
    size_t first = 0;
    while (first < left.size()) {
        // At most IOV_MAX entries go to one call; the rest follow in later rounds.
        const int count = int(qMin(left.size() - first, size_t(IOV_MAX)));
        const ssize_t n = ::pwritev(file.handle(), left.data() + first, count, off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        offset += n;
        // Steps over what was written, part of a piece included.
        for (size_t written = size_t(n); written > 0;) {
            // Example: with pieces of 10 and 20 bytes and a write of 15, the first piece is
            // finished. The second is left with 15 bytes, starting 5 bytes in.
            const size_t step = qMin(written, left[first].iov_len);
            left[first].iov_base = static_cast<char*>(left[first].iov_base) + step;
            left[first].iov_len -= step;
            written -= step;
            if (left[first].iov_len == 0) ++first;
        }
    }
    return true;
}

#endif

}  // namespace kq::dbf::osfile

/*
 * Implements the byte-range and whole-file locks declared in OsLocks.h. Windows uses LockFileEx;
 * other systems use open-file-description fcntl locks and flock. No call waits.
 */
#include "dbf/OsLocks.h"

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace kq::dbf::oslock {

#ifdef Q_OS_WIN

bool tryLockRange(int fd, quint64 offset, quint64 length, bool exclusive) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    OVERLAPPED where{};
    where.Offset = DWORD(offset & 0xFFFFFFFFu);
    where.OffsetHigh = DWORD(offset >> 32);
    // LOCKFILE_FAIL_IMMEDIATELY makes a range that is already held fail at once instead of
    // waiting.
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    // The 64-bit offset and length are handed to Win32 split into low and high 32-bit halves.
    return LockFileEx(handle, flags, 0, DWORD(length & 0xFFFFFFFFu), DWORD(length >> 32), &where) != 0;
}

void unlockRange(int fd, quint64 offset, quint64 length) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    OVERLAPPED where{};
    where.Offset = DWORD(offset & 0xFFFFFFFFu);
    where.OffsetHigh = DWORD(offset >> 32);
    UnlockFileEx(handle, 0, DWORD(length & 0xFFFFFFFFu), DWORD(length >> 32), &where);
}

bool tryShareOpen(int) { return true; }

bool tryExclusiveOpen(int) { return true; }

#else

namespace {
bool setLock(int fd, short type, quint64 offset, quint64 length) {
    struct flock lock{};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = off_t(offset);
    lock.l_len = off_t(length);
    lock.l_pid = 0;  // required for open-file-description locks
    // F_OFD_SETLK never waits: a conflicting lock makes fcntl fail.
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}
}  // namespace

bool tryLockRange(int fd, quint64 offset, quint64 length, bool exclusive) {
    return setLock(fd, exclusive ? F_WRLCK : F_RDLCK, offset, length);
}

// The result of an unlock is not checked.
void unlockRange(int fd, quint64 offset, quint64 length) { setLock(fd, F_UNLCK, offset, length); }

// LOCK_NB makes flock fail instead of waiting for another holder.
bool tryShareOpen(int fd) { return flock(fd, LOCK_SH | LOCK_NB) == 0; }

bool tryExclusiveOpen(int fd) { return flock(fd, LOCK_EX | LOCK_NB) == 0; }

#endif

}  // namespace kq::dbf::oslock

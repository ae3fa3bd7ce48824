#pragma once

#include <QtGlobal>

namespace kq::dbf::oslock {

// Byte-range locks as the xBase programs take them. On Linux they are open-file-description locks, which
// conflict with the classic fcntl locks of other processes and are not lost when another descriptor of the
// same file is closed; on Windows, LockFileEx. `fd` is the descriptor QFile::handle() gives.
// Both calls return at once; false when another holder has the range.
bool tryLockRange(int fd, quint64 offset, quint64 length, bool exclusive);
void unlockRange(int fd, quint64 offset, quint64 length);

// The whole-file lock Harbour on Linux takes on open (exclusive for an exclusive open): we take it shared,
// so the suite's exclusive opens wait for us and we see theirs. Windows uses share modes instead: true.
bool tryShareOpen(int fd);
// Turns that shared whole-file lock into an exclusive one, which no other open of the file may hold beside it;
// false while another program has the file open. Windows: true (its share modes are set when a file opens).
bool tryExclusiveOpen(int fd);

}  // namespace kq::dbf::oslock

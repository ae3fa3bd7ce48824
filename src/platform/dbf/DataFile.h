#pragma once

#include "dbf/LockScheme.h"
#include "dbf/OsLocks.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace kq::dbf {

// A DBF or memo file opened in shared mode: reads through a window held in memory, writes in place,
// byte-range locks with a bounded wait. Never truncates. The file is never mapped: another program may
// shorten it at any moment (a pack, a restore, a copy over it), and a mapped read past the new end would
// kill the process; a read that finds the file shorter just answers nothing.
class DataFile {
public:
    // Opens for reading and, when the file allows it, writing. Throws kq::Error when the file cannot be
    // opened or another program holds it exclusively.
    explicit DataFile(const QString& path);
    ~DataFile();
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    const QString& path() const { return path_; }
    QString fileName() const;
    bool isWritable() const { return writable_; }
    qint64 size() const;
    // Size and modification time (nanoseconds since the epoch) read from the open file.
    void status(qint64& size, qint64& modifiedNs) const;

    // A view of [offset, offset + length) valid until the next call of view(), forgetBuffer() or write();
    // nullptr when the file is shorter. A view inside the window is served from it; views that walk forward
    // fill it a large block at a time, so that a scan costs one read call per block, not per record.
    const uchar* view(qint64 offset, qint64 length);
    // [offset, offset + length) as the file holds it now; shorter, or empty, where the file ends first.
    QByteArray read(qint64 offset, qint64 length);
    // Drops the window, so that the next view reads what the file holds now.
    void forgetBuffer() { windowOffset_ = -1; }
    void write(qint64 offset, const QByteArray& bytes);
    // Waits until what was written is on disk; throws kq::Error when the system refuses.
    void sync();

    // Waits up to waitMs for the range; throws kq::Error naming `what` when it cannot be had.
    void lock(const LockRange& range, int waitMs, const QString& what);
    bool tryLock(const LockRange& range);
    void unlock(const LockRange& range);
    // Whether this open became the only one of the file (see oslock::tryExclusiveOpen).
    bool tryExclusiveOpen() { return oslock::tryExclusiveOpen(file_.handle()); }

private:
    qint64 readAt(qint64 offset, char* into, qint64 length);

    QString path_;
    QFile file_;
    bool writable_ = false;
    QByteArray window_;
    qint64 windowOffset_ = -1;
    qint64 lastEnd_ = -1;  // where the last view ended
};

}  // namespace kq::dbf

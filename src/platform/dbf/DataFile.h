#pragma once

#include "dbf/LockScheme.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace kq::dbf {

// A DBF or memo file opened in shared mode: reads through a mapped view, writes in place, byte-range locks
// with a bounded wait. Never truncates.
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

    // A view of [offset, offset + length) valid until the next call of view() or read(); nullptr when the
    // file is shorter. The first few views are read into a buffer (a statement that looks up a few records
    // does not pay for mapping the file); after that the file is mapped.
    const uchar* view(qint64 offset, qint64 length);
    QByteArray read(qint64 offset, qint64 length);
    // Drops the buffered copy of the last view, so that the next one reads what the file holds now.
    void forgetBuffer() { bufferOffset_ = -1; }
    void write(qint64 offset, const QByteArray& bytes);

    // Waits up to waitMs for the range; throws kq::Error naming `what` when it cannot be had.
    void lock(const LockRange& range, int waitMs, const QString& what);
    bool tryLock(const LockRange& range);
    void unlock(const LockRange& range);

private:
    void remap();

    QString path_;
    QFile file_;
    bool writable_ = false;
    uchar* map_ = nullptr;
    qint64 mapSize_ = 0;
    int unmappedReads_ = 0;
    QByteArray buffer_;
    qint64 bufferOffset_ = -1;
};

}  // namespace kq::dbf

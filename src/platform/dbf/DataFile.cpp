#include "dbf/DataFile.h"

#include "base/Error.h"
#include "dbf/OsLocks.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <sys/stat.h>

namespace kq::dbf {

DataFile::DataFile(const QString& path) : path_(path), file_(path) {
    writable_ = file_.open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    if (!writable_ && !file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw Error(QStringLiteral("Could not open \"%1\": %2").arg(path, file_.errorString()));
    if (!oslock::tryShareOpen(file_.handle()))
        throw Error(QStringLiteral("\"%1\" is in exclusive use by another program; close it there and try again")
                        .arg(path));
}

DataFile::~DataFile() {
    if (map_) file_.unmap(map_);
}

QString DataFile::fileName() const { return QFileInfo(path_).fileName(); }

qint64 DataFile::size() const {
    qint64 size = 0, modified = 0;
    status(size, modified);
    return size;
}

void DataFile::status(qint64& size, qint64& modifiedNs) const {
#ifdef Q_OS_WIN
    struct _stat64 info;
    if (_fstat64(file_.handle(), &info) != 0) throw Error(QStringLiteral("Could not read the size of \"%1\"").arg(path_));
    size = info.st_size;
    modifiedNs = qint64(info.st_mtime) * 1000000000;
#else
    struct stat info;
    if (fstat(file_.handle(), &info) != 0) throw Error(QStringLiteral("Could not read the size of \"%1\"").arg(path_));
    size = info.st_size;
    modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
#endif
}

void DataFile::remap() {
    if (map_) file_.unmap(map_);
    map_ = nullptr;
    mapSize_ = 0;
    const qint64 length = file_.size();
    if (length <= 0) return;
    map_ = file_.map(0, length, QFileDevice::NoOptions);
    if (map_) mapSize_ = length;
}

const uchar* DataFile::view(qint64 offset, qint64 length) {
    if (offset < 0 || length < 0) return nullptr;
    constexpr int kReadsBeforeMapping = 256;
    if (!map_ && unmappedReads_ < kReadsBeforeMapping && length <= 65536) {
        if (offset == bufferOffset_ && length == buffer_.size()) return reinterpret_cast<const uchar*>(buffer_.constData());
        ++unmappedReads_;
        buffer_.resize(length);
        bufferOffset_ = -1;
        if (!file_.seek(offset) || file_.read(buffer_.data(), length) != length) return nullptr;
        bufferOffset_ = offset;
        return reinterpret_cast<const uchar*>(buffer_.constData());
    }
    if (offset + length > mapSize_) {
        remap();
        if (offset + length > mapSize_) return nullptr;
    }
    return map_ + offset;
}

QByteArray DataFile::read(qint64 offset, qint64 length) {
    const uchar* p = view(offset, length);
    if (!p) return {};
    return QByteArray(reinterpret_cast<const char*>(p), length);
}

void DataFile::write(qint64 offset, const QByteArray& bytes) {
    bufferOffset_ = -1;
    if (!writable_) throw Error(QStringLiteral("\"%1\" is read-only").arg(path_));
    if (!file_.seek(offset) || file_.write(bytes) != bytes.size())
        throw Error(QStringLiteral("Could not write to \"%1\": %2").arg(path_, file_.errorString()));
}

bool DataFile::tryLock(const LockRange& range) {
    return oslock::tryLockRange(file_.handle(), range.offset, range.length, true);
}

void DataFile::lock(const LockRange& range, int waitMs, const QString& what) {
    QElapsedTimer timer;
    timer.start();
    int pause = 1;
    while (!tryLock(range)) {
        if (timer.elapsed() >= waitMs)
            throw Error(QStringLiteral("%1 of \"%2\" is locked by another program (waited %3 s); try again "
                                       "when it is free")
                            .arg(what, path_)
                            .arg(waitMs / 1000.0, 0, 'f', 1));
        QThread::msleep(pause);
        pause = qMin(pause * 2, 50);
    }
}

void DataFile::unlock(const LockRange& range) { oslock::unlockRange(file_.handle(), range.offset, range.length); }

}  // namespace kq::dbf

/*
 * Wraps one unbuffered file handle for a DBF or memo file. The constructor tries read-write, falls
 * back to read-only, then asks the OS lock layer for a shared open. view serves reads from a
 * single window buffer, read always returns a fresh copy, and write drops the window before
 * writing at its offset. lock retries tryLock with a growing sleep until its deadline and then
 * throws.
 */
#include "dbf/DataFile.h"

#include "base/Error.h"
#include "dbf/OsFiles.h"
#include "dbf/OsLocks.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <sys/stat.h>
#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace kq::dbf {

DataFile::DataFile(const QString& path) : path_(path), file_(path) {
    // Unbuffered, so reads and writes go straight to the system with no QFile buffer in between.
    writable_ = file_.open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    // writable_ records which open succeeded; a later write on a read-only file throws.
    if (!writable_ && !file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw Error(QStringLiteral("Não foi possível abrir \"%1\": %2").arg(path, file_.errorString()));
    if (!oslock::tryShareOpen(file_.handle()))
        throw Error(QStringLiteral("\"%1\" está em uso exclusivo por outro programa; feche-o lá e tente de novo")
                        .arg(path));
}

DataFile::~DataFile() = default;

QString DataFile::fileName() const { return QFileInfo(path_).fileName(); }

qint64 DataFile::size() const {
    qint64 size = 0, modified = 0;
    status(size, modified);
    return size;
}

void DataFile::status(qint64& size, qint64& modifiedNs) const {
#ifdef Q_OS_WIN
    struct _stat64 info;
    if (_fstat64(file_.handle(), &info) != 0) throw Error(QStringLiteral("Não foi possível ler o tamanho de \"%1\"").arg(path_));
    size = info.st_size;
    // On Windows only whole seconds are taken, so the nanosecond part is always zero there.
    modifiedNs = qint64(info.st_mtime) * 1000000000;
#else
    struct stat info;
    if (fstat(file_.handle(), &info) != 0) throw Error(QStringLiteral("Não foi possível ler o tamanho de \"%1\"").arg(path_));
    size = info.st_size;
    modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
#endif
}

qint64 DataFile::readAt(qint64 offset, char* into, qint64 length) {
    // A negative answer from osfile::readAt becomes 0 here, so a failed read looks like the end of
    // the file.
    return qMax<qint64>(0, osfile::readAt(file_, offset, into, length));
}

const uchar* DataFile::view(qint64 offset, qint64 length) {
    if (offset < 0 || length < 0) return nullptr;
    // A view that starts where the last one ended is a scan walking forward: read ahead. Any other (a record
    // an index found) reads just what it asks for.
    const bool forward = offset == lastEnd_;
    lastEnd_ = offset + length;
    const qint64 windowEnd = windowOffset_ + window_.size();
    // windowOffset_ is -1 when there is no window, so the first test fails and the bytes are read.
    if (windowOffset_ >= 0 && offset >= windowOffset_ && offset + length <= windowEnd)
        return reinterpret_cast<const uchar*>(window_.constData()) + (offset - windowOffset_);
    constexpr qint64 kReadAhead = 256 * 1024;
    // Example: a forward scan of 100-byte records reads 256 KiB at once, and the next 2621 records
    // are served from the window.
    const qint64 want = forward ? qMax(length, kReadAhead) : length;
    window_.resize(want);
    // The window counts as empty while it is being refilled.
    windowOffset_ = -1;
    const qint64 got = readAt(offset, window_.data(), want);
    // A short read shrinks the window but keeps it, so later views inside the bytes that were read
    // still hit.
    window_.resize(got);
    windowOffset_ = offset;
    // The window holds fewer bytes than asked for: the file ends inside the range.
    if (got < length) return nullptr;
    return reinterpret_cast<const uchar*>(window_.constData());
}

QByteArray DataFile::read(qint64 offset, qint64 length) {
    // A zero or negative length gives an empty array without reading.
    if (offset < 0 || length <= 0) return {};
    QByteArray bytes(length, Qt::Uninitialized);
    bytes.resize(readAt(offset, bytes.data(), length));
    return bytes;
}

void DataFile::write(qint64 offset, const QByteArray& bytes) {
    // Done even when the write is refused, so no view can serve bytes the write may have replaced.
    forgetBuffer();
    if (!writable_) throw Error(QStringLiteral("\"%1\" é somente leitura").arg(path_));
    // A partial write counts as a failure.
    if (!file_.seek(offset) || file_.write(bytes) != bytes.size())
        throw Error(QStringLiteral("Não foi possível gravar em \"%1\": %2").arg(path_, file_.errorString()));
}

bool DataFile::tryLock(const LockRange& range) {
    return oslock::tryLockRange(file_.handle(), range.offset, range.length, true);
}

void DataFile::lock(const LockRange& range, int waitMs, const QString& what) {
    QElapsedTimer timer;
    timer.start();
    // The sleep doubles from 1 ms up to a cap of 50 ms: 1, 2, 4, 8, 16, 32, 50, 50 and so on.
    int pause = 1;
    while (!tryLock(range)) {
        // The deadline is checked only after a failed try, so at least one attempt is made even
        // with waitMs 0. The message gives seconds with a comma: 2500 ms shows as "2,5".
        if (timer.elapsed() >= waitMs)
            throw Error(QStringLiteral("%1 (\"%2\") está bloqueado por outro programa (esperei %3 s); "
                                       "tente de novo quando estiver livre")
                            .arg(what, path_)
                            .arg(QString::number(waitMs / 1000.0, 'f', 1).replace(u'.', u',')));
        QThread::msleep(pause);
        pause = qMin(pause * 2, 50);
    }
}

void DataFile::sync() {
    if (!osfile::syncToDisk(file_.handle()))
        throw Error(QStringLiteral("Não foi possível levar ao disco o que foi gravado em \"%1\"").arg(path_));
}

// Any failure to unlock goes unreported.
void DataFile::unlock(const LockRange& range) { oslock::unlockRange(file_.handle(), range.offset, range.length); }

}  // namespace kq::dbf

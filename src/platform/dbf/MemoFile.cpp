#include "dbf/MemoFile.h"

#include "base/Error.h"
#include "dbf/Bytes.h"

#include <QFile>

namespace kq::dbf {

namespace {
constexpr quint32 kDbtBlock = 512;
constexpr quint32 kFptBlock = 64;
}  // namespace

MemoFile::MemoFile(const QString& path, MemoKind kind) : file_(path), kind_(kind) { readHeader(); }

void MemoFile::readHeader() {
    const uchar* h = file_.view(0, 512);
    if (!h) throw Error(QStringLiteral("The memo file \"%1\" is damaged: its header is cut short").arg(file_.path()));
    if (kind_ == MemoKind::Fpt) {
        blockSize_ = readBe16(h + 6);
        if (blockSize_ == 0) blockSize_ = 1;  // some writers store the size in bytes below 512 this way
    } else if (kind_ == MemoKind::Dbt4) {
        blockSize_ = readLe16(h + 20);
        if (blockSize_ == 0) blockSize_ = kDbtBlock;
    } else {
        blockSize_ = kDbtBlock;
    }
}

QByteArray MemoFile::read(quint32 block, const QString& where) {
    if (block == 0) return {};
    const qint64 start = qint64(block) * blockSize_;
    const qint64 size = file_.size();
    auto pastEnd = [&] {
        return Error(QStringLiteral("The memo file \"%1\" is damaged: %2 points at block %3, past the end of "
                                    "the file")
                         .arg(file_.path(), where)
                         .arg(block));
    };
    if (start >= size) throw pastEnd();
    if (kind_ == MemoKind::Fpt) {
        const uchar* h = file_.view(start, 8);
        if (!h) throw pastEnd();
        const quint32 length = readBe32(h + 4);
        if (start + 8 + qint64(length) > size) throw pastEnd();
        return file_.read(start + 8, length);
    }
    if (kind_ == MemoKind::Dbt4) {
        const uchar* h = file_.view(start, 8);
        if (!h) throw pastEnd();
        if (readLe16(h) == 0xFFFF) {
            const quint32 length = readLe32(h + 4);
            if (length < 8 || start + qint64(length) > size) throw pastEnd();
            return file_.read(start + 8, length - 8);
        }
    }
    // dBase III: text up to the 0x1A 0x1A terminator (or a single 0x1A, or the end of the file).
    const uchar* p = file_.view(start, size - start);
    if (!p) throw pastEnd();
    const QByteArrayView rest(reinterpret_cast<const char*>(p), size - start);
    qsizetype end = rest.indexOf('\x1A');
    if (end < 0) end = rest.size();
    return rest.first(end).toByteArray();
}

quint32 MemoFile::write(const QByteArray& data, bool isText, int lockWaitMs) {
    const LockRange memoLock{0, 1};
    file_.lock(memoLock, lockWaitMs, QStringLiteral("The memo file header"));
    quint32 first = 0;
    try {
        const uchar* h = file_.view(0, 8);
        if (!h) throw Error(QStringLiteral("The memo file \"%1\" is damaged: its header is cut short").arg(file_.path()));
        quint32 next = kind_ == MemoKind::Fpt ? readBe32(h) : readLe32(h);
        // Never write over what the file already holds, whatever its header says.
        const quint32 endBlock = quint32((file_.size() + blockSize_ - 1) / blockSize_);
        next = qMax(next, endBlock);
        if (next == 0) next = 1;
        first = next;
        QByteArray block;
        if (kind_ == MemoKind::Fpt) {
            block.resize(8);
            writeBe32(reinterpret_cast<uchar*>(block.data()), isText ? 1 : 0);
            writeBe32(reinterpret_cast<uchar*>(block.data()) + 4, quint32(data.size()));
            block += data;
        } else if (kind_ == MemoKind::Dbt4) {
            block.resize(8);
            auto* b = reinterpret_cast<uchar*>(block.data());
            b[0] = 0xFF;
            b[1] = 0xFF;
            b[2] = 0x08;
            b[3] = 0x00;
            writeLe32(b + 4, quint32(data.size() + 8));
            block += data;
        } else {
            block = data + QByteArray("\x1A\x1A", 2);
        }
        const quint32 blocks = quint32((block.size() + blockSize_ - 1) / blockSize_);
        block.append(QByteArray(qsizetype(blocks) * blockSize_ - block.size(), '\0'));
        file_.write(qint64(first) * blockSize_, block);
        QByteArray header(4, '\0');
        if (kind_ == MemoKind::Fpt) writeBe32(reinterpret_cast<uchar*>(header.data()), first + blocks);
        else writeLe32(reinterpret_cast<uchar*>(header.data()), first + blocks);
        file_.write(0, header);
    } catch (...) {
        file_.unlock(memoLock);
        throw;
    }
    file_.unlock(memoLock);
    return first;
}

void MemoFile::create(const QString& path, MemoKind kind) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw Error(QStringLiteral("Could not create the memo file \"%1\": %2").arg(path, f.errorString()));
    QByteArray header(512, '\0');
    auto* h = reinterpret_cast<uchar*>(header.data());
    if (kind == MemoKind::Fpt) {
        writeBe32(h, 512 / kFptBlock);
        writeBe16(h + 6, kFptBlock);
    } else {
        writeLe32(h, 1);
        if (kind == MemoKind::Dbt4) {
            writeLe16(h + 20, kDbtBlock);
            h[16] = 0x03;
        } else {
            h[16] = 0x03;
        }
    }
    if (f.write(header) != header.size())
        throw Error(QStringLiteral("Could not write the memo file \"%1\": %2").arg(path, f.errorString()));
}

}  // namespace kq::dbf

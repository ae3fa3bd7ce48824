/*
 * Reads and appends memo values in dBase III and dBase IV .DBT files and in .FPT files. The
 * constructor reads the header to fix the block size. read() turns a block number into bytes
 * according to the kind's block layout. write() locks the file's first byte, takes the first free
 * block from nextFreeBlock, writes the value padded to whole blocks, then stores the new next-free
 * block in the header, so values are only ever appended. create() makes an empty file holding just
 * a 512-byte header.
 */
#include "dbf/MemoFile.h"

#include "base/Error.h"
#include "dbf/Bytes.h"

#include <QFile>
#include <limits>

namespace kq::dbf {

namespace {
constexpr quint32 kDbtBlock = 512;
constexpr quint32 kFptBlock = 64;
}  // namespace

MemoFile::MemoFile(const QString& path, MemoKind kind) : file_(path), kind_(kind) { readHeader(); }

Error MemoFile::damaged(const QString& what) const {
    return Error(QStringLiteral("O arquivo memo \"%1\" está danificado: %2").arg(file_.path(), what));
}

qint64 MemoFile::nextFreeBlock() {
    const QByteArray header = file_.read(0, 4);
    if (header.size() < 4) throw damaged(QStringLiteral("o cabeçalho está incompleto"));
    const auto* h = reinterpret_cast<const uchar*>(header.constData());
    const qint64 next = kind_ == MemoKind::Fpt ? readBe32(h) : readLe32(h);
    // Rounds the file size up to whole blocks: a 1000-byte file with 512-byte blocks has endBlock
    // 2.
    const qint64 endBlock = (file_.size() + blockSize_ - 1) / blockSize_;
    // A next block past the end would grow the file by that gap; one near 2^32 would wrap onto old memos.
    if (next > endBlock)
        throw damaged(QStringLiteral("o cabeçalho dá o bloco livre %1, além do fim do arquivo (%2 blocos); nada foi "
                                     "gravado")
                          .arg(next)
                          .arg(endBlock));
    // Never write over what the file already holds, whatever its header says.
    return qMax<qint64>(qMax(next, endBlock), 1);
}

void MemoFile::readHeader() {
    const QByteArray header = file_.read(0, 512);
    if (header.size() < 512) throw damaged(QStringLiteral("o cabeçalho está incompleto"));
    const auto* h = reinterpret_cast<const uchar*>(header.constData());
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
    // Computed in 64 bits, so a large block number times the block size cannot wrap.
    const qint64 start = qint64(block) * blockSize_;
    const qint64 size = file_.size();
    auto pastEnd = [&] { return damaged(QStringLiteral("%1 aponta para o bloco %2, além do fim do arquivo").arg(where).arg(block)); };
    auto bytes = [&](qint64 offset, qint64 length) {
        // Only a range that lies wholly inside the file is viewed; any other range raises the
        // past-the-end error.
        const uchar* p = offset + length <= size ? file_.view(offset, length) : nullptr;
        if (!p) throw pastEnd();
        return QByteArray(reinterpret_cast<const char*>(p), length);
    };
    if (start >= size) throw pastEnd();
    if (kind_ == MemoKind::Fpt) {
        const QByteArray head = bytes(start, 8);
        // An FPT block starts with an 8-byte head whose big-endian length sits at offset 4; the
        // type word at offset 0 is not read.
        return bytes(start + 8, readBe32(reinterpret_cast<const uchar*>(head.constData()) + 4));
    }
    if (kind_ == MemoKind::Dbt4) {
        const QByteArray head = bytes(start, 8);
        const auto* h = reinterpret_cast<const uchar*>(head.constData());
        // A dBase IV block starts with FF FF, and its length at offset 4 includes the 8-byte head;
        // a block without the marker is read as dBase III text below.
        if (readLe16(h) == 0xFFFF) {
            const quint32 length = readLe32(h + 4);
            if (length < 8) throw pastEnd();
            return bytes(start + 8, length - 8);
        }
    }
    // dBase III: text up to the 0x1A 0x1A terminator (or a single 0x1A, or the end of the file).
    QByteArray text;
    // The text is read a block at a time; the last chunk may be shorter when the file ends inside
    // a block.
    for (qint64 at = start; at < size;) {
        const QByteArray chunk = bytes(at, qMin<qint64>(blockSize_, size - at));
        const qsizetype end = chunk.indexOf('\x1A');
        if (end >= 0) return text + chunk.first(end);
        text += chunk;
        at += chunk.size();
    }
    return text;
}

quint32 MemoFile::write(const QByteArray& data, bool isText, int lockWaitMs) {
    // The lock on byte 0 keeps two writers from taking the same free block and both updating the
    // header.
    const LockRange memoLock{0, 1};
    file_.lock(memoLock, lockWaitMs, QStringLiteral("O cabeçalho do arquivo memo"));
    quint32 first = 0;
    try {
        const qint64 start = nextFreeBlock();
        QByteArray block;
        if (kind_ == MemoKind::Fpt) {
            block.resize(8);
            // The type word is 1 for text and 0 otherwise.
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
            // The stored length includes the head: a 10-byte value stores 18.
            writeLe32(b + 4, quint32(data.size() + 8));
            block += data;
        } else {
            block = data + QByteArray("\x1A\x1A", 2);
        }
        // Example: in an FPT file with 64-byte blocks, a 100-byte value plus its 8-byte head is
        // 108 bytes, which takes 2 blocks.
        const quint32 blocks = quint32((block.size() + blockSize_ - 1) / blockSize_);
        // The new next-free block (start + blocks) must still fit the header's 32 bits.
        if (start + blocks > qint64(std::numeric_limits<quint32>::max()))
            throw Error(QStringLiteral("O arquivo memo \"%1\" chegou ao último número de bloco; nada foi gravado")
                            .arg(file_.path()));
        first = quint32(start);
        // Zero padding to whole blocks keeps the next value's start on a block boundary.
        block.append(QByteArray(qsizetype(blocks) * blockSize_ - block.size(), '\0'));
        file_.write(qint64(first) * blockSize_, block);
        QByteArray header(4, '\0');
        if (kind_ == MemoKind::Fpt) writeBe32(reinterpret_cast<uchar*>(header.data()), first + blocks);
        else writeLe32(reinterpret_cast<uchar*>(header.data()), first + blocks);
        // The header is updated only after the value is on file; nextFreeBlock never returns a
        // block below the file's end anyway.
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
        // The FPT next-free block is counted in 64-byte blocks: 512 / 64 = 8, the first block
        // after the header.
        writeBe32(h, 512 / kFptBlock);
        writeBe16(h + 6, kFptBlock);
    } else {
        // In a DBT file the 512-byte header fills block 0, so the first free block is 1.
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

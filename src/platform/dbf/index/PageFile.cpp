/*
 * Caches the blocks of an index file in memory, keyed by offset: read fills the cache from disk,
 * write and overwrite mark blocks changed and record them in changed_, and allocate reserves space
 * past the end in memory only. flush sends the changed blocks to disk in offset order and joins
 * neighbouring blocks into single writes, after asking attached PendingBlocks holders to write
 * their pending data. lock takes a one-byte range lock and drops the whole cache when the file may
 * have been changed since it was read.
 */
#include "dbf/index/PageFile.h"

#include "base/Error.h"
#include "dbf/OsFiles.h"
#include "dbf/OsLocks.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <cerrno>

namespace kq::dbf::index {

PageFile::PageFile(const QString& path, bool create) : path_(path), file_(path) {
    if (create && file_.exists()) throw Error(QStringLiteral("O arquivo de índice %1 já existe.").arg(path));
    // The file is opened unbuffered, so each write goes straight to the operating system. NewOnly
    // also refuses a file that appears after the existence check above.
    const auto mode = create ? QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered
                             : QIODevice::ReadWrite | QIODevice::Unbuffered;
    if (!file_.open(mode)) {
        throw Error(QStringLiteral("Não foi possível abrir o índice %1: %2").arg(path, file_.errorString()));
    }
    fileSize_ = file_.size();
    end_ = quint32(fileSize_);
}

PageFile::~PageFile() = default;

const QByteArray& PageFile::read(quint32 offset, int size) {
    Block& held = blocks_[offset];
    // A held block at least size bytes long is returned as it stands, with no disk read. Changed
    // blocks are held too, so reads see changes that are not yet written.
    if (held.bytes.size() >= size) return held.bytes;
    QByteArray block(size, '\0');
    // Offsets at or past the known file size read as zeros. A short read leaves the rest of the
    // block zero, and only an error throws.
    if (offset < fileSize_ && osfile::readAt(file_, offset, block.data(), size) < 0) {
        throw Error(QStringLiteral("Erro ao ler o índice %1: %2").arg(path_, qt_error_string(errno)));
    }
    return held.bytes = block;
}

QByteArray& PageFile::overwrite(quint32 offset, int size) {
    Block& held = blocks_[offset];
    // Each block enters changed_ once, however often it is written.
    if (!held.changed) {
        held.changed = true;
        changed_.emplace_back(offset, &held);
    }
    // A block of a different size is replaced by zeros of the new size, and the caller fills it.
    if (held.bytes.size() != size) held.bytes = QByteArray(size, '\0');
    return held.bytes;
}

void PageFile::write(quint32 offset, const QByteArray& block) { overwrite(offset, int(block.size())) = block; }

quint32 PageFile::allocate(int size) {
    const quint32 offset = end_;
    // end_ grows in memory only; the file grows when flush writes the zeroed block.
    end_ += quint32(size);
    write(offset, QByteArray(size, '\0'));
    return offset;
}

bool PageFile::hasChanges() {
    for (PendingBlocks* holder : holders_) holder->writePending();
    return !changed_.empty();
}

void PageFile::attach(PendingBlocks* holder) { holders_.push_back(holder); }

void PageFile::detach(PendingBlocks* holder) { std::erase(holders_, holder); }

namespace {
// Clean blocks held in memory fill a gap of at most this many bytes between changed ones, so that one write
// carries both (we hold the index's lock, and what we hold is what the file has).
constexpr quint32 kMaxFilledGap = 1024;
}  // namespace

// Changed blocks go out in order, those that follow each other in one write.
void PageFile::flush() {
    for (PendingBlocks* holder : holders_) holder->writePending();
    std::sort(changed_.begin(), changed_.end());
    std::vector<osfile::Piece> pieces;
    for (size_t i = 0; i < changed_.size();) {
        const quint32 start = changed_[i].first;
        quint32 end = start;
        pieces.clear();
        const auto add = [&](const QByteArray& bytes) {
            pieces.push_back({bytes.constData(), bytes.size()});
            end += quint32(bytes.size());
        };
        add(changed_[i].second->bytes);
        for (++i; i < changed_.size(); ++i) {
            const size_t before = pieces.size();
            const quint32 gapStart = end;
            // The gap is filled with clean held blocks until it closes, a block is missing, or
            // 1024 gap bytes are used. Example with 1024-byte pages: changed blocks at 1024 and
            // 3072, with 2048 held, go out as one write of three blocks. If 2048 is not held, the
            // added pieces are dropped and the run ends.
            while (end < changed_[i].first && end - gapStart < kMaxFilledGap) {
                const auto held = blocks_.find(end);
                if (held == blocks_.end() || held->second.bytes.isEmpty()) break;
                add(held->second.bytes);
            }
            if (end != changed_[i].first) {
                pieces.resize(before);
                end = gapStart;
                break;
            }
            add(changed_[i].second->bytes);
        }
        if (!osfile::writePiecesAt(file_, start, pieces)) {
            throw Error(QStringLiteral("Erro ao gravar o índice %1: %2").arg(path_, qt_error_string(errno)));
        }
        // fileSize_ follows what has been written, for later reads and for the size check in
        // unchangedSinceRead.
        fileSize_ = qMax(fileSize_, qint64(end));
    }
    for (const auto& [offset, block] : changed_) block->changed = false;
    changed_.clear();
}

void PageFile::forget() {
    // Drops every held and changed block, unwritten ones included, and resets the end to the
    // file's real size.
    for (PendingBlocks* holder : holders_) holder->dropPending();
    blocks_.clear();
    changed_.clear();
    fileSize_ = file_.size();
    end_ = quint32(fileSize_);
}

void PageFile::lock(quint64 offset, int waitMs, const std::vector<quint32>& headers, int headerSize) {
    QElapsedTimer waited;
    waited.start();
    // Polls an exclusive one-byte lock every 10 ms. A waitMs of 0 or less gives a single attempt
    // before throwing.
    while (!oslock::tryLockRange(file_.handle(), offset, 1, true)) {
        if (waited.elapsed() >= waitMs) {
            throw Error(QStringLiteral("O índice %1 está bloqueado por outro programa; tente de novo em instantes.").arg(path_));
        }
        QThread::msleep(10);
    }
    // The cache is kept only if unchangedSinceRead holds; otherwise later reads come from disk.
    if (!unchangedSinceRead(headers, headerSize)) forget();
}

namespace {
// Beyond this many blocks read (8 MiB of nodes), a new lock reads the file afresh.
constexpr size_t kMaxKeptBlocks = 16384;
}  // namespace

bool PageFile::unchangedSinceRead(const std::vector<quint32>& headers, int headerSize) {
    // The cache is dropped when there are local changes, too many held blocks, a file size
    // different from the last known one, or pending data in any holder.
    if (!changed_.empty() || blocks_.size() > kMaxKeptBlocks || file_.size() != fileSize_) return false;
    for (const PendingBlocks* holder : holders_) {
        if (holder->hasPending()) return false;
    }
    QByteArray now(headerSize, '\0');
    // Each header block must be held at exactly headerSize bytes and match the bytes on disk now.
    // For an NTX file this is the 1024-byte header, whose change counter flush bumps.
    for (quint32 at : headers) {
        const auto held = blocks_.find(at);
        if (held == blocks_.end() || held->second.bytes.size() != headerSize) return false;
        now.fill('\0');
        if (osfile::readAt(file_, at, now.data(), headerSize) < 0 || now != held->second.bytes) return false;
    }
    return true;
}

// Releases the same one-byte range that lock takes.
void PageFile::unlock(quint64 offset) { oslock::unlockRange(file_.handle(), offset, 1); }

}  // namespace kq::dbf::index

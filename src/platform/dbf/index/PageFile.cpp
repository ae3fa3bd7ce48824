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
    auto it = blocks_.find(offset);
    if (it != blocks_.end() && it->second.size() >= size) return it->second;
    QByteArray block(size, '\0');
    if (offset < fileSize_ && osfile::readAt(file_, offset, block.data(), size) < 0) {
        throw Error(QStringLiteral("Erro ao ler o índice %1: %2").arg(path_, qt_error_string(errno)));
    }
    return blocks_[offset] = block;
}

void PageFile::write(quint32 offset, const QByteArray& block) {
    blocks_[offset] = block;
    dirty_[offset] = true;
}

quint32 PageFile::allocate(int size) {
    const quint32 offset = end_;
    end_ += quint32(size);
    write(offset, QByteArray(size, '\0'));
    return offset;
}

bool PageFile::hasChanges() {
    for (PendingBlocks* holder : holders_) holder->writePending();
    return !dirty_.empty();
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
    std::vector<quint32> offsets;
    offsets.reserve(dirty_.size());
    for (const auto& item : dirty_) offsets.push_back(item.first);
    std::sort(offsets.begin(), offsets.end());
    for (size_t i = 0; i < offsets.size();) {
        const quint32 start = offsets[i];
        QByteArray run = blocks_[start];
        for (++i; i < offsets.size(); ++i) {
            QByteArray gap;
            quint32 end = start + quint32(run.size());
            while (end < offsets[i] && end - start - quint32(run.size()) < kMaxFilledGap) {
                const auto held = blocks_.find(end);
                if (held == blocks_.end() || held->second.isEmpty()) break;
                gap += held->second;
                end += quint32(held->second.size());
            }
            if (end != offsets[i]) break;
            run += gap;
            run += blocks_[offsets[i]];
        }
        if (!osfile::writeAt(file_, start, run.constData(), run.size())) {
            throw Error(QStringLiteral("Erro ao gravar o índice %1: %2").arg(path_, qt_error_string(errno)));
        }
        fileSize_ = qMax(fileSize_, qint64(start) + run.size());
    }
    dirty_.clear();
}

void PageFile::forget() {
    for (PendingBlocks* holder : holders_) holder->dropPending();
    blocks_.clear();
    dirty_.clear();
    fileSize_ = file_.size();
    end_ = quint32(fileSize_);
}

void PageFile::lock(quint64 offset, int waitMs, const std::vector<quint32>& headers, int headerSize) {
    QElapsedTimer waited;
    waited.start();
    while (!oslock::tryLockRange(file_.handle(), offset, 1, true)) {
        if (waited.elapsed() >= waitMs) {
            throw Error(QStringLiteral("O índice %1 está bloqueado por outro programa; tente de novo em instantes.").arg(path_));
        }
        QThread::msleep(10);
    }
    if (!unchangedSinceRead(headers, headerSize)) forget();
}

namespace {
// Beyond this many blocks read (8 MiB of nodes), a new lock reads the file afresh.
constexpr size_t kMaxKeptBlocks = 16384;
}  // namespace

bool PageFile::unchangedSinceRead(const std::vector<quint32>& headers, int headerSize) {
    if (!dirty_.empty() || blocks_.size() > kMaxKeptBlocks || file_.size() != fileSize_) return false;
    for (const PendingBlocks* holder : holders_) {
        if (holder->hasPending()) return false;
    }
    QByteArray now(headerSize, '\0');
    for (quint32 at : headers) {
        const auto held = blocks_.find(at);
        if (held == blocks_.end() || held->second.size() != headerSize) return false;
        now.fill('\0');
        if (osfile::readAt(file_, at, now.data(), headerSize) < 0 || now != held->second) return false;
    }
    return true;
}

void PageFile::unlock(quint64 offset) { oslock::unlockRange(file_.handle(), offset, 1); }

}  // namespace kq::dbf::index

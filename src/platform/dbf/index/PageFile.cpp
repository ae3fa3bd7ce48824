#include "dbf/index/PageFile.h"

#include "base/Error.h"
#include "dbf/OsLocks.h"

#include <QElapsedTimer>
#include <QThread>

namespace kq::dbf::index {

PageFile::PageFile(const QString& path, bool create) : path_(path), file_(path) {
    if (create && file_.exists()) throw Error(QStringLiteral("O arquivo de índice %1 já existe.").arg(path));
    const auto mode = create ? QIODevice::ReadWrite | QIODevice::NewOnly : QIODevice::ReadWrite;
    if (!file_.open(mode)) {
        throw Error(QStringLiteral("Não foi possível abrir o índice %1: %2").arg(path, file_.errorString()));
    }
    end_ = quint32(file_.size());
}

PageFile::~PageFile() = default;

const QByteArray& PageFile::read(quint32 offset, int size) {
    auto it = blocks_.find(offset);
    if (it != blocks_.end() && it->second.size() >= size) return it->second;
    QByteArray block(size, '\0');
    if (offset < quint32(file_.size())) {
        file_.seek(offset);
        const qint64 got = file_.read(block.data(), size);
        if (got < 0) throw Error(QStringLiteral("Erro ao ler o índice %1: %2").arg(path_, file_.errorString()));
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

void PageFile::flush() {
    for (const auto& [offset, isDirty] : dirty_) {
        const QByteArray& block = blocks_[offset];
        if (!file_.seek(offset) || file_.write(block) != block.size()) {
            throw Error(QStringLiteral("Erro ao gravar o índice %1: %2").arg(path_, file_.errorString()));
        }
    }
    dirty_.clear();
    if (!file_.flush()) throw Error(QStringLiteral("Erro ao gravar o índice %1: %2").arg(path_, file_.errorString()));
}

void PageFile::forget() {
    blocks_.clear();
    dirty_.clear();
    end_ = quint32(file_.size());
}

void PageFile::lock(quint64 offset, int waitMs) {
    QElapsedTimer waited;
    waited.start();
    while (!oslock::tryLockRange(file_.handle(), offset, 1, true)) {
        if (waited.elapsed() >= waitMs) {
            throw Error(QStringLiteral("O índice %1 está bloqueado por outro programa; tente de novo em instantes.").arg(path_));
        }
        QThread::msleep(10);
    }
    forget();
}

void PageFile::unlock(quint64 offset) { oslock::unlockRange(file_.handle(), offset, 1); }

}  // namespace kq::dbf::index

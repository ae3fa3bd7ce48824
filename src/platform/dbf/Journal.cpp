#include "dbf/Journal.h"

#include "base/Error.h"
#include "dbf/OsFiles.h"
#include "dbf/OsLocks.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>

namespace kq::dbf {

Journal::Journal(QString folder) : folder_(std::move(folder)) {}

Journal::~Journal() = default;

void Journal::noteBefore(const QString& tableFile, quint32 record, const QByteArray& image) {
    note(journal::Kind::Before, tableFile, record, image);
}

void Journal::noteAppend(const QString& tableFile, quint32 record, const QByteArray& image) {
    note(journal::Kind::Append, tableFile, record, image);
}

void Journal::note(journal::Kind kind, const QString& tableFile, quint32 record, const QByteArray& image) {
    auto id = tableIds_.constFind(tableFile);
    if (id == tableIds_.constEnd()) {
        id = tableIds_.insert(tableFile, quint16(tableIds_.size()));
        pending_ += journal::encode({journal::Kind::Table, *id, 0, tableFile.toUtf8()});
    }
    pending_ += journal::encode({kind, *id, record, image});
}

// The name is ours alone, and the lock is taken before anything is written; a file that lost its name in
// between (another program's recovery took it for an abandoned empty journal) is left for a new one.
void Journal::create() {
    const QDir dir(folder_);
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QString name = QString::fromLatin1(journal::kFilePrefix) +
                             QStringLiteral("%1-%2")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        auto file = std::make_unique<QFile>(dir.filePath(name));
        if (!file->open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            if (file->exists()) continue;
            throw Error(QStringLiteral("Não foi possível criar o diário da transação na pasta \"%1\": %2")
                            .arg(folder_, file->errorString()));
        }
        if (oslock::tryLockRange(file->handle(), journal::kOwnerLockOffset, 1, true) &&
            osfile::stillNamed(file->handle(), file->fileName())) {
            file_ = std::move(file);
            pending_.prepend(journal::fileStart());
            return;
        }
    }
    throw Error(QStringLiteral("Não foi possível criar o diário da transação na pasta \"%1\"").arg(folder_));
}

void Journal::sync() {
    if (pending_.isEmpty()) return;
    const bool made = !file_;
    if (made) create();
    if (file_->write(pending_) != pending_.size() || !osfile::syncToDisk(file_->handle()) ||
        (made && !osfile::syncFolder(folder_)))
        throw Error(QStringLiteral("Não foi possível gravar o diário da transação \"%1\": %2")
                        .arg(file_->fileName(), file_->errorString()));
    pending_.clear();
}

// Emptied on disk first: a name that outlived a power cut must not bring back entries of a transaction
// whose tables were already made durable.
void Journal::discard() {
    pending_.clear();
    tableIds_.clear();
    if (!file_) return;
    if (!file_->resize(0) || !osfile::syncToDisk(file_->handle()))
        throw Error(QStringLiteral("Não foi possível esvaziar o diário da transação \"%1\": %2")
                        .arg(file_->fileName(), file_->errorString()));
    file_->remove();
    file_.reset();
}

}  // namespace kq::dbf

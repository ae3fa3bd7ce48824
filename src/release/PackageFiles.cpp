/*
 * Small file-system helpers for building a package. Each turns a failed Qt call into a kq::Error
 * that names the path and, where Qt gives one, the reason.
 */
#include "release/PackageFiles.h"

#include "base/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kq::release {

void copyKeepingTime(const QString& source, const QString& target) {
    const QFileInfo info(source);
    if (!info.isFile()) throw Error(QStringLiteral("Falha ao copiar %1: arquivo não encontrado").arg(source));
    // QFile::copy refuses to overwrite an existing file, so any old target is removed first.
    removeFileIfPresent(target);
    QFile file(source);
    if (!file.copy(target)) {
        throw Error(QStringLiteral("Falha ao copiar %1 para %2: %3").arg(source, target, file.errorString()));
    }
    QFile copy(target);
    // The copy must be open for its time to be set; ReadWrite does not truncate, so the copied
    // content stays.
    if (!copy.open(QIODevice::ReadWrite) || !copy.setFileTime(info.lastModified(), QFileDevice::FileModificationTime)) {
        throw Error(QStringLiteral("Falha ao ajustar a data de %1: %2").arg(target, copy.errorString()));
    }
}

void makeFolder(const QString& folder) {
    if (!QDir().mkpath(folder)) throw Error(QStringLiteral("Não foi possível criar a pasta %1").arg(folder));
}

void removeFolder(const QString& folder) {
    QDir dir(folder);
    if (dir.exists() && !dir.removeRecursively()) {
        throw Error(QStringLiteral("Não foi possível excluir a pasta %1").arg(folder));
    }
}

void removeFileIfPresent(const QString& path) {
    QFile file(path);
    if (file.exists() && !file.remove()) {
        throw Error(QStringLiteral("Não foi possível excluir %1: %2").arg(path, file.errorString()));
    }
}

}  // namespace kq::release

/*
 * Opens the source, throwing an Error that names it, and writes the target through a QSaveFile.
 * Every write failure goes through fail(), which throws with the target's name and Qt's error
 * text.
 */
#include "taxpayroll/SpedCopyFiles.h"

#include "base/Error.h"

#include <QDir>
#include <QFileInfo>

namespace kq::taxpayroll::copyfiles {

QFile& openSource(QFile& file) {
    if (!file.open(QIODevice::ReadOnly)) {
        throw Error(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(file.fileName(), file.errorString()));
    }
    return file;
}

Target::Target(const QString& path) : file_(path) {
    // The result of mkpath is not checked; when the folder cannot be made, the open below fails
    // and reports it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!file_.open(QIODevice::WriteOnly)) fail();
}

void Target::line(QByteArrayView bytes) {
    // A short write of either the line or its CR LF counts as a failure, not just a write error.
    if (file_.write(bytes.data(), bytes.size()) != bytes.size() || file_.write("\r\n", 2) != 2) fail();
}

void Target::commit() {
    if (!file_.commit()) fail();
}

void Target::fail() {
    throw Error(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(file_.fileName(), file_.errorString()));
}

}  // namespace kq::taxpayroll::copyfiles

/*
 * Writes a whole file for tests: it makes the folder first and optionally sets the modification
 * time, and every failure is warned about and answered as false.
 */
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kq::test {

bool writeFile(const QString& path, const QByteArray& bytes, const QDateTime& modified) {
    // Every failure path goes through this lambda, so each warning names the file and the reason.
    const auto failed = [&path](const QString& reason) {
        qWarning("cannot write %s: %s", qPrintable(path), qPrintable(reason));
        return false;
    };
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) return failed(QStringLiteral("the folder %1 cannot be made").arg(folder));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return failed(file.errorString());
    // A short write or a failed flush counts as failure; flushing here also leaves close nothing
    // buffered that could move the time set below.
    if (file.write(bytes) != bytes.size() || !file.flush()) return failed(file.errorString());
    if (modified.isValid() && !file.setFileTime(modified, QFileDevice::FileModificationTime))
        return failed(QStringLiteral("its modification time cannot be set: ") + file.errorString());
    file.close();
    // close() can still fail, so the error state is read again afterwards.
    if (file.error() != QFileDevice::NoError) return failed(file.errorString());
    return true;
}

}  // namespace kq::test

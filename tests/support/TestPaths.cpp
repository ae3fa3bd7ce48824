/*
 * Locates test folders from environment variables: the shared reference folder and files under it,
 * and the build folder.
 */
#include "TestPaths.h"

#include <QDir>
#include <QFileInfo>

namespace kq::test {

QString sharedDir() {
    const QString dir = qEnvironmentVariable("KQ_SHARED_DIR");
    // A variable that names anything other than an existing folder counts as absent.
    return !dir.isEmpty() && QFileInfo(dir).isDir() ? QDir(dir).absolutePath() : QString();
}

QString sharedFile(const QString& relativePath) {
    const QString dir = sharedDir();
    if (dir.isEmpty()) return {};
    const QString path = dir + QLatin1Char('/') + relativePath;
    return QFileInfo::exists(path) ? path : QString();
}

QString buildDir() {
    const QString dir = qEnvironmentVariable("KQ_BUILD_DIR");
    // When the variable is unset, the process's current directory is used.
    return dir.isEmpty() ? QDir::currentPath() : dir;
}

}  // namespace kq::test

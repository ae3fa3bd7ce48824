/*
 * Locates the program file, its settings file and the login file next to it, with a test override
 * guarded by a mutex.
 */
#include "settings/ProgramPaths.h"

#include "base/PathMap.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>

namespace kq::settings {
namespace {

QMutex& pathMutex() {
    static QMutex mutex;
    return mutex;
}

QString& overriddenProgramPath() {
    static QString path;
    return path;
}

}  // namespace

QString programFilePath() {
    {
        const QMutexLocker lock(&pathMutex());
        if (!overriddenProgramPath().isEmpty()) return overriddenProgramPath();
    }
    return QCoreApplication::applicationFilePath();
}

void setProgramFilePath(const QString& path) {
    const QMutexLocker lock(&pathMutex());
    overriddenProgramPath() = path;
}

QString programSettingsPath() {
    const QFileInfo program(programFilePath());
    const QString suffix = program.suffix();
    QString path = program.absoluteFilePath();
    // Only the text after the last dot is replaced: "/opt/kq/estoque.exe" gives
    // "/opt/kq/estoque.ini" and "kq" gives "kq.ini".
    if (!suffix.isEmpty()) path.chop(suffix.size() + 1);
    return path + QStringLiteral(".ini");
}

QString loginFilePath() {
    const QString folder = QFileInfo(programFilePath()).absolutePath();
    return paths::toLocal(QDir(folder).filePath(QStringLiteral("KQLogin.INI")));
}

bool loginFileExists() {
    return QFileInfo(loginFilePath()).isFile();
}

}  // namespace kq::settings

/*
 * Maps paths written in the suite's Windows form to paths of this machine. A process-wide table,
 * guarded by a mutex, holds the folder for each drive letter. toLocal swaps the drive for that
 * folder, turns backslashes into slashes and walks the components one by one, replacing each with
 * the entry on disk whose name matches it without regard to case; once a component is not found,
 * the rest is appended as written. joinWindows and joinUnder glue a name onto a folder without
 * doubling the separator at the joint.
 */
#include "base/PathMap.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStringList>

namespace kq::paths {
namespace {

// Keys are upper-case letters, because setDriveFolder and driveFolder both upper-case the letter,
// so 'c' and 'C' share one entry.
struct DriveMap {
    QMutex mutex;
    QHash<QChar, QString> folders;
};

DriveMap& driveMap() {
    // A function-local static is built on first use, and C++ makes that first construction
    // thread-safe.
    static DriveMap map;
    return map;
}

// The entry of `folder` named `component` without regard to case, or nothing.
QString findEntry(const QString& folder, const QString& component) {
    const QDir dir(folder);
    // A cheap existence check comes first, so the folder is listed only when the name as written
    // does not open.
    if (QFileInfo::exists(dir.filePath(component))) {
        // An exact match may still be a case-insensitive file system's answer; either way it opens.
        return component;
    }
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(component, Qt::CaseInsensitive) == 0) return entry;
    }
    return {};
}

QString resolveComponents(const QString& base, const QString& rest) {
    // SkipEmptyParts drops the empty pieces that doubled or trailing slashes leave.
    const QStringList components = rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path = base;
    // Once a component is missing this stays false, so nothing below a missing folder is looked
    // up.
    bool onDisk = true;
    for (const QString& component : components) {
        if (component == QLatin1String(".")) continue;
        QString name = component;
        // ".." is kept as written and folded later by cleanPath.
        if (onDisk && component != QLatin1String("..")) {
            // An empty path means a relative path, so the first lookup is made in the current
            // folder.
            const QString found = findEntry(path.isEmpty() ? QStringLiteral(".") : path, component);
            if (found.isEmpty()) onDisk = false;
            else name = found;
        }
        if (path.isEmpty()) path = name;
        else if (path.endsWith(QLatin1Char('/'))) path += name;
        else path += QLatin1Char('/') + name;
    }
    // Example: base "/home/u/kq/c" and rest "/XML/../Dados" give "/home/u/kq/c/xml/../Dados" with
    // on-disk case, and cleanPath folds this to "/home/u/kq/c/Dados".
    if (!path.isEmpty()) return QDir::cleanPath(path);
    return base.isEmpty() ? QStringLiteral(".") : base;  // "." (or "./") is the current folder, not no folder
}

}  // namespace

QString toLocal(const QString& windowsPath) {
#ifdef Q_OS_WIN
    return windowsPath;
#else
    if (windowsPath.isEmpty()) return windowsPath;
    QString path = windowsPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Only an ASCII letter followed by ':' counts as a drive; any other path is treated as
    // absolute or relative.
    const bool hasDrive = path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter()
                          && path[0].unicode() < 0x80;
    // Example: "C:\KQ\ESTOQUE" with no folder set becomes base "$HOME/kq/c" plus the components
    // "KQ" and "ESTOQUE", each looked up in turn.
    if (hasDrive) return resolveComponents(QDir::cleanPath(driveFolder(path[0])), path.mid(2));
    // The base "/" makes the lookup start at the root.
    if (path.startsWith(QLatin1Char('/'))) return resolveComponents(QStringLiteral("/"), path);
    return resolveComponents(QString(), path);
#endif
}

void setDriveFolder(QChar drive, const QString& folder) {
    DriveMap& map = driveMap();
    const QMutexLocker lock(&map.mutex);
    map.folders.insert(drive.toUpper(), folder);
}

QString driveFolder(QChar drive) {
    DriveMap& map = driveMap();
    {
        const QMutexLocker lock(&map.mutex);
        const auto it = map.folders.constFind(drive.toUpper());
        if (it != map.folders.constEnd()) return *it;
    }
    // The default is built on every call and is never stored, so resetDriveFolders brings it back.
    return QDir::homePath() + QStringLiteral("/kq/") + drive.toLower();
}

void resetDriveFolders() {
    DriveMap& map = driveMap();
    const QMutexLocker lock(&map.mutex);
    map.folders.clear();
}

namespace {

QString joinWith(const QString& folder, const QString& name, QChar separator) {
    if (folder.isEmpty()) return name;
    if (name.isEmpty()) return folder;
    const bool folderEnds = folder.endsWith(separator);
    const bool nameStarts = name.startsWith(separator);
    // Only one separator is dropped at the joint: "C:\KQ\" + "\X" gives "C:\KQ\X".
    if (folderEnds && nameStarts) return folder + name.mid(1);
    if (folderEnds || nameStarts) return folder + name;
    return folder + separator + name;
}

}  // namespace

QString joinWindows(const QString& folder, const QString& name) { return joinWith(folder, name, QLatin1Char('\\')); }

QString joinUnder(const QString& folder, const QString& name) {
    // A folder not starting with "/" is a suite path: "C:\KQ" + "Schemas\ve200" gives
    // "C:\KQ\Schemas\ve200".
    if (!folder.startsWith(QLatin1Char('/'))) return joinWindows(folder, name);
    return joinWith(folder, QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')), QLatin1Char('/'));
}

}  // namespace kq::paths

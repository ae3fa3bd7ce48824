/*
 * Finds the index files that belong to a table by scanning the table's folder and comparing
 * upper-cased base names. The folder is listed once, and that listing feeds three steps in turn:
 * finding longer table names, picking .CDX and .NTX files by name, and adding the .NTX files the
 * folder's settings name. The result is sorted by file name, and structuralCdx takes the first
 * .CDX path from that same list.
 */
#include "dbf/index/TableIndexFiles.h"

#include "base/Error.h"
#include "dbf/index/FolderIndexSettings.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace kq::dbf::index {
namespace {

// completeBaseName keeps everything before the last dot, so "A.B.NTX" gives "A.B".
QString baseOf(const QString& fileName) { return QFileInfo(fileName).completeBaseName().toUpper(); }

bool hasSuffix(const QString& fileName, const char* suffix) {
    return QFileInfo(fileName).suffix().compare(QLatin1String(suffix), Qt::CaseInsensitive) == 0;
}

// A settings file this program cannot take stops the table's writes (IndexedWrites says why); reads and
// checks go on with the index files found by name.
QStringList namedNtxFiles(const QString& tablePath, const QStringList& folderFiles) {
    try {
        return tableIndexSettings(tablePath, folderFiles).ntxFiles;
    } catch (const Error&) {
        return {};
    }
}

}  // namespace

QStringList tableIndexFiles(const QString& tablePath) {
    const QFileInfo table(tablePath);
    const QString base = baseOf(table.fileName());
    const QStringList names = table.dir().entryList(QDir::Files, QDir::Name);
    QStringList longerTables;
    // The table itself never lands in longerTables, because its base is not longer than its own.
    for (const QString& name : names) {
        if (hasSuffix(name, "dbf") && baseOf(name).size() > base.size() && baseOf(name).startsWith(base))
            longerTables.append(baseOf(name));
    }
    QStringList files;
    for (const QString& name : names) {
        const QString indexBase = baseOf(name);
        if (hasSuffix(name, "cdx") && indexBase == base) files.append(table.dir().filePath(name));
        if (!hasSuffix(name, "ntx") || !indexBase.startsWith(base)) continue;
        // Only name prefixes are compared here, so an .NTX named after a longer table is dropped
        // even when the settings assign it to this table; the loop below adds it back.
        const bool claimed = std::any_of(longerTables.begin(), longerTables.end(),
                                         [&](const QString& other) { return indexBase.startsWith(other); });
        if (!claimed) files.append(table.dir().filePath(name));
    }
    // Files from the settings are compared with the list ignoring case, so a file found both by
    // name and by setting appears once; a named file that does not exist is skipped.
    for (const QString& named : namedNtxFiles(tablePath, names)) {
        const bool listed = std::any_of(files.begin(), files.end(),
                                        [&](const QString& path) { return path.compare(named, Qt::CaseInsensitive) == 0; });
        if (!listed && QFileInfo::exists(named)) files.append(named);
    }
    // QString's operator< compares case-sensitively, so names that differ only in case sort by
    // character code.
    std::sort(files.begin(), files.end(),
              [](const QString& a, const QString& b) { return QFileInfo(a).fileName() < QFileInfo(b).fileName(); });
    return files;
}

QString structuralCdx(const QString& tablePath) {
    for (const QString& path : tableIndexFiles(tablePath)) {
        if (hasSuffix(path, "cdx")) return path;
    }
    return {};
}

}  // namespace kq::dbf::index

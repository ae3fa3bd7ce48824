/*
 * Lists files for masks written with Windows-style paths, several joined by ";". Each mask splits
 * at its last separator into a folder part and a name pattern. The folder part is mapped to a
 * local folder by paths::toLocal, and names are matched without regard to case by matchesMask.
 * Without subfolders, one folder's matching names go into files. With subfolders, listTree walks
 * the tree depth first: plain visible files go to files, other matching files to skippedFiles, and
 * folders it will not enter go to skippedFolders with a reason. Results keep the folder part as it
 * was typed, not the local path.
 */
#include "base/FileListing.h"

#include "base/PathMap.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace kq::files {
namespace {

// Names are sorted ignoring case, for both files and folders, so every listing comes out in a
// fixed order.
constexpr QDir::SortFlags kFileSystemOrder = QDir::Name | QDir::IgnoreCase;

qsizetype lastSeparator(const QString& path) {
    // Either separator counts. With neither, the result is -1, so a caller adding one gets
    // position 0.
    return std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
}

bool wildcardMatch(QStringView name, QStringView mask) {
    // Iterative "*" matching with one backtrack point.
    qsizetype n = 0, m = 0, starMask = -1, starName = 0;
    while (n < name.size()) {
        // "?" takes any single character, and other characters compare case-folded.
        if (m < mask.size() && (mask[m] == QLatin1Char('?') || mask[m].toCaseFolded() == name[n].toCaseFolded())) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == QLatin1Char('*')) {
            starMask = m++;
            starName = n;
        } else if (starMask >= 0) {
            // After a mismatch following a star, the star takes one more name character and
            // matching restarts just after it. For example, "a*c" against "abbc" retries until the
            // star has taken "bb".
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == QLatin1Char('*')) ++m;
    return m == mask.size();
}

// Why a subfolder of a tree is not searched; empty when it is. Only a plain folder is entered.
QString folderSkipReason(const QFileInfo& folder) {
    // Links and junctions are never entered.
    if (folder.isSymLink() || folder.isJunction()) return QStringLiteral("ATALHO");
#ifdef Q_OS_WIN
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(folder.filePath()).utf16()));
    if (attributes == INVALID_FILE_ATTRIBUTES) return QStringLiteral("INACESSÍVEL");
    if (attributes & FILE_ATTRIBUTE_HIDDEN) return QStringLiteral("OCULTA");
    if (attributes & FILE_ATTRIBUTE_SYSTEM) return QStringLiteral("SISTEMA");
    if (attributes & FILE_ATTRIBUTE_READONLY) return QStringLiteral("SOMENTE LEITURA");
    // Any attribute besides the plain directory bit, archive included, makes the folder skipped.
    if (attributes != FILE_ATTRIBUTE_DIRECTORY) return QStringLiteral("ATRIBUTOS");
#else
    // Outside Windows, a leading dot marks a folder hidden, and a folder without owner write
    // permission counts as read-only.
    if (folder.fileName().startsWith(QLatin1Char('.'))) return QStringLiteral("OCULTA");
    if (!(folder.permissions() & QFileDevice::WriteOwner)) return QStringLiteral("SOMENTE LEITURA");
#endif
    return {};
}

bool isListedTreeFile(const QFileInfo& file) {
    // Matching files that are hidden or links land in skippedFiles instead.
    return file.isFile() && !file.isHidden() && !file.isSymLink();
}

void listTree(const QString& typedFolder, const QString& localFolder, const QString& pattern, FileList& list,
              QSet<QString>& visited) {
    const QString canonical = QFileInfo(localFolder).canonicalFilePath();
    // Canonical paths keep a folder reached twice, under another spelling or through a loop, from
    // being listed again.
    if (canonical.isEmpty() || visited.contains(canonical)) return;  // gone, or met before
    visited.insert(canonical);

    const QDir dir(localFolder);
    // Hidden and system entries are requested on purpose, so that such files are reported as
    // skipped rather than silently missing.
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, kFileSystemOrder);
    for (const QFileInfo& file : files) {
        if (!matchesMask(file.fileName(), pattern)) continue;
        const QString typed = paths::joinWindows(typedFolder, file.fileName());
        (isListedTreeFile(file) ? list.files : list.skippedFiles).append(typed);
    }
    const QFileInfoList folders =
        dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, kFileSystemOrder);
    for (const QFileInfo& folder : folders) {
        const QString typed = paths::joinWindows(typedFolder, folder.fileName());
        const QString reason = folderSkipReason(folder);
        if (reason.isEmpty())
            listTree(typed, folder.filePath(), pattern, list, visited);
        else
            list.skippedFolders.append(QStringLiteral("%1 (%2)").arg(typed, reason));
    }
}

void listOneFolder(const QString& folderPart, const QString& localFolder, const QString& pattern,
                   const ListingOptions& options, QStringList& files) {
    QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::System;
    // The dot entries need Dirs in the filter. Folders that come in only because of that are
    // dropped in the loop below unless IncluirDiretorios is set.
    if (options.IncluirDiretorios || options.IncluirPontos) filters |= QDir::Dirs;
    if (!options.IncluirPontos) filters |= QDir::NoDotAndDotDot;
    const QFileInfoList entries = QDir(localFolder).entryInfoList(filters, kFileSystemOrder);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        const bool dots = name == QLatin1String(".") || name == QLatin1String("..");
        if (entry.isDir() && !dots && !options.IncluirDiretorios) continue;
        // The dot entries still pass through the mask: "*" takes "." and ".." when IncluirPontos
        // is set.
        if (!matchesMask(name, pattern)) continue;
        files.append(options.IncluirCaminho ? folderPart + name : name);
    }
}

}  // namespace

bool matchesMask(const QString& name, const QString& mask) {
    // "x.*" also takes "x", and "x." takes only names without an extension, as Windows has it.
    if (mask.endsWith(QLatin1String(".*")) && wildcardMatch(name, QStringView(mask).chopped(2))) return true;
    if (mask.endsWith(QLatin1Char('.')) && !name.contains(QLatin1Char('.'))
        && wildcardMatch(name, QStringView(mask).chopped(1)))
        return true;
    return wildcardMatch(name, mask);
}

FileList fListarArquivos(const QString& Mascara, const ListingOptions& options) {
    FileList list;
    // Empty pieces between semicolons are ignored.
    for (const QString& mask : Mascara.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // A mask with no separator has cut 0, so its folder part is empty and the current folder
        // is searched.
        const qsizetype cut = lastSeparator(mask) + 1;
        const QString folderPart = mask.left(cut);
        const QString pattern = mask.mid(cut);
        // A mask that ends in a separator names no files and is skipped.
        if (pattern.isEmpty()) continue;
        const QString localFolder = folderPart.isEmpty() ? QStringLiteral(".") : paths::toLocal(folderPart);
        if (!options.IncluirSubpastas) {
            listOneFolder(folderPart, localFolder, pattern, options, list.files);
            continue;
        }
        QString typedFolder = folderPart;
        while (typedFolder.size() > 1 && lastSeparator(typedFolder) == typedFolder.size() - 1) typedFolder.chop(1);
        // Each mask gets a fresh visited set, so two masks over the same tree each list it.
        QSet<QString> visited;
        listTree(typedFolder, localFolder, pattern, list, visited);
    }
    return list;
}

QString fNomeArquivo(const QString& cam) {
    // Returns the text after the last separator, or the whole text when there is none.
    return cam.mid(lastSeparator(cam) + 1);
}

}  // namespace kq::files

#include "base/FileListing.h"

#include "base/PathMap.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace kq::files {
namespace {

constexpr QDir::SortFlags kFileSystemOrder = QDir::Name | QDir::IgnoreCase;

qsizetype lastSeparator(const QString& path) {
    return std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
}

bool wildcardMatch(QStringView name, QStringView mask) {
    // Iterative "*" matching with one backtrack point.
    qsizetype n = 0, m = 0, starMask = -1, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == QLatin1Char('?') || mask[m].toCaseFolded() == name[n].toCaseFolded())) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == QLatin1Char('*')) {
            starMask = m++;
            starName = n;
        } else if (starMask >= 0) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == QLatin1Char('*')) ++m;
    return m == mask.size();
}

// A hidden or system entry: what the recursive listing leaves alone.
bool isHiddenOrSystem(const QFileInfo& info) {
    return info.isHidden() || !(info.isFile() || info.isDir());
}

int listFolder(const QString& typedFolder, const QString& localFolder, const QString& filter, QStringList& list,
               QSet<QString>& visited) {
    const QString canonical = QFileInfo(localFolder).canonicalFilePath();
    if (canonical.isEmpty() || visited.contains(canonical)) return 0;  // gone, or a link back up the tree
    visited.insert(canonical);

    const QDir dir(localFolder);
    int added = 0;
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, kFileSystemOrder);
    for (const QFileInfo& file : files) {
        if (isHiddenOrSystem(file) || !matchesMask(file.fileName(), filter)) continue;
        list.append(paths::joinWindows(typedFolder, file.fileName()));
        ++added;
    }
    const QFileInfoList folders =
        dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, kFileSystemOrder);
    for (const QFileInfo& folder : folders) {
        if (isHiddenOrSystem(folder)) continue;
        added += listFolder(paths::joinWindows(typedFolder, folder.fileName()), folder.filePath(), filter, list,
                            visited);
    }
    return added;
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

int fListarArquivos(const QString& Mascara, QStringList& Lista, bool IncluirDiretorios, bool IncluirPontos,
                    bool IncluirCaminho) {
    int added = 0;
    for (const QString& mask : Mascara.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype cut = lastSeparator(mask) + 1;
        const QString folderPart = mask.left(cut);
        const QString pattern = mask.mid(cut);
        if (pattern.isEmpty()) continue;
        const QString localFolder = folderPart.isEmpty() ? QStringLiteral(".") : paths::toLocal(folderPart);
        QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::System;
        if (IncluirDiretorios || IncluirPontos) filters |= QDir::Dirs;
        if (!IncluirPontos) filters |= QDir::NoDotAndDotDot;
        const QFileInfoList entries = QDir(localFolder).entryInfoList(filters, kFileSystemOrder);
        for (const QFileInfo& entry : entries) {
            const QString name = entry.fileName();
            const bool dots = name == QLatin1String(".") || name == QLatin1String("..");
            if (entry.isDir() && !dots && !IncluirDiretorios) continue;
            if (!matchesMask(name, pattern)) continue;
            Lista.append(IncluirCaminho ? folderPart + name : name);
            ++added;
        }
    }
    return added;
}

int fListarArquivos(const QString& Origem, const QString& Filtro, QStringList& Lista) {
    QString typed = Origem;
    while (typed.size() > 1 && (typed.endsWith(QLatin1Char('\\')) || typed.endsWith(QLatin1Char('/')))) typed.chop(1);
    if (typed.isEmpty()) return 0;
    QSet<QString> visited;
    return listFolder(typed, paths::toLocal(typed), Filtro, Lista, visited);
}

QString fNomeArquivo(const QString& cam) {
    return cam.mid(lastSeparator(cam) + 1);
}

}  // namespace kq::files

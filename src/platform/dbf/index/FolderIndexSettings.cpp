/*
 * Reads the folder's settings file for one table. The settings file and each named .NTX are
 * matched against the folder listing without regard to case. The table's section, named by its
 * complete base name, supplies comma-separated lists. Each NTX name must be a bare .ntx file name;
 * it then resolves to the folder's own spelling or, when the file is not there, to a path in the
 * folder as written.
 */
#include "dbf/index/FolderIndexSettings.h"

#include "base/Error.h"
#include "settings/IniDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kq::dbf::index {
namespace {

// The file of the folder with `name`, in whatever case the folder spells it; empty when there is none.
QString findInFolder(const QDir& folder, const QStringList& files, const QString& name) {
    // The first listed name that matches without regard to case is taken.
    for (const QString& entry : files) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return folder.filePath(entry);
    }
    return {};
}

QStringList listOf(const settings::IniDocument& ini, const QString& table, const QString& key) {
    QStringList items;
    // A missing key gives an empty string and so no items; blank items are skipped, so "a, ,b"
    // gives "a" and "b".
    for (const QString& item : ini.value(table, key).value_or(QString()).split(QLatin1Char(','))) {
        if (!item.trimmed().isEmpty()) items.append(item.trimmed());
    }
    return items;
}

bool isPlainNtxName(const QString& name) {
    // No separator, drive colon or leading dot is allowed, so a name can only mean a file in the
    // table's own folder.
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1Char(':')) &&
           !name.startsWith(QLatin1Char('.')) && name.endsWith(QLatin1String(".ntx"), Qt::CaseInsensitive);
}

}  // namespace

TableIndexSettings tableIndexSettings(const QString& tablePath) {
    // Only files are listed, so a folder with the same name is never taken for the settings file.
    return tableIndexSettings(tablePath, QFileInfo(tablePath).dir().entryList(QDir::Files));
}

TableIndexSettings tableIndexSettings(const QString& tablePath, const QStringList& folderFiles) {
    const QFileInfo table(tablePath);
    const QDir folder = table.dir();
    const QString path = findInFolder(folder, folderFiles, kFolderIndexSettingsFile);
    // A folder without a settings file gives empty settings rather than an error.
    if (path.isEmpty()) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Error(QStringLiteral("Não foi possível ler %1: %2").arg(path, file.errorString()));
    }
    const settings::IniDocument ini = settings::IniDocument::parse(file.readAll());
    // Example: a table "CLIENTES.DBF" reads the section "CLIENTES".
    const QString section = table.completeBaseName();
    TableIndexSettings found;
    for (const QString& name : listOf(ini, section, QStringLiteral("NTX"))) {
        if (!isPlainNtxName(name)) {
            throw Error(QStringLiteral("%1, tabela %2, NTX: \"%3\" não é o nome de um arquivo .NTX desta pasta.")
                            .arg(path, section.toUpper(), name));
        }
        const QString existing = findInFolder(folder, folderFiles, name);
        // A named file that does not exist yet is still listed, under the name as written.
        found.ntxFiles.append(existing.isEmpty() ? folder.filePath(name) : existing);
    }
    found.candidates = listOf(ini, section, QStringLiteral("CANDIDATAS"));
    return found;
}

}  // namespace kq::dbf::index

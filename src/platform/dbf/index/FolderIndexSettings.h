#pragma once

#include <QString>
#include <QStringList>

namespace kq::dbf::index {

// The file beside the tables of a folder that says what their own files cannot about their indexes.
inline const QString kFolderIndexSettingsFile = QStringLiteral("KQINDICES.INI");

// What the folder's settings file says of one table, in the section of the table's name: "NTX", the .NTX
// files the suite's programs open for it besides those named after it; "CANDIDATAS", the tags (of any of its
// index files) that refuse a key another record holds. Lists are separated by commas.
struct TableIndexSettings {
    QStringList ntxFiles;    // paths in the folder, each as the folder spells it when the file is there
    QStringList candidates;  // tag names
};

// Empty when the folder has no settings file. Throws kq::Error naming the file, the table and the value when
// a name is not that of a .NTX file of the folder itself.
TableIndexSettings tableIndexSettings(const QString& tablePath);
// The same, with the names of the folder's files already listed.
TableIndexSettings tableIndexSettings(const QString& tablePath, const QStringList& folderFiles);

}  // namespace kq::dbf::index

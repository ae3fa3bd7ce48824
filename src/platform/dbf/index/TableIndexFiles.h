#pragma once

#include <QString>
#include <QStringList>

namespace kq::dbf::index {

// The index files of a table: its structural .CDX (the table's own name) and the .NTX files beside it whose
// names start with the table's name, unless a table of the folder with a longer name starts them too (ITENSNF1.NTX
// belongs to ITENSNF.DBF, not to ITENS.DBF), and the .NTX files the folder's settings name for it (see
// tableIndexSettings) that exist (none when the settings file is wrong). Sorted by name.
QStringList tableIndexFiles(const QString& tablePath);

// The structural .CDX of a table, or empty when it has none.
QString structuralCdx(const QString& tablePath);

}  // namespace kq::dbf::index

#pragma once

#include <QList>
#include <QString>

namespace kq::dbf {

enum class TableFormat {
    DBase3,        // 0x03, or 0x83 with a .DBT memo; header ends with 0x0D
    Clipper,       // as dBase III, header ends with 0x0D 0x00
    DBase4,        // 0x8B with a dBase IV .DBT memo (0x03 without memo fields)
    FoxPro2,       // 0xF5 with a .FPT memo (0x03 without memo fields)
    VisualFoxPro,  // 0x30 (0x32 with V/Q fields), 263-byte backlink, _NullFlags when needed
};

struct FieldSpec {
    QString name;
    char type = 'C';
    int length = 0;    // 0 = the type's fixed length (D 8, L 1, I 4, B/Y/T 8, M 10 or 4)
    int decimals = 0;
    bool nullable = false;
};

// Writes a new empty table (and its empty memo file when a field needs one). Throws kq::Error when the
// file exists or the fields do not suit the format.
void createTable(const QString& path, TableFormat format, const QList<FieldSpec>& fields, quint8 codePageMark);

}  // namespace kq::dbf

#pragma once

#include "dbf/DbfLayout.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace kq::dbf {

enum class MemoKind { None, Dbt3, Dbt4, Fpt };

// One field as its descriptor declares it; offset counts from the record's delete flag.
struct Field {
    QString name;       // upper case, as stored
    char type = 'C';
    int offset = 0;
    int length = 0;
    int decimals = 0;
    quint8 flags = 0;   // Visual FoxPro: layout::fieldFlag
    int nullBit = -1;   // bit in _NullFlags telling the value is NULL
    int lengthBit = -1; // bit in _NullFlags telling a V/Q value is shorter than the field

    bool isNullable() const { return nullBit >= 0; }
    bool isMemo() const { return type == 'M' || type == 'G' || type == 'P' || type == 'W'; }
    bool isBinary() const { return (flags & layout::fieldFlag::kBinary) != 0 || type == 'G' || type == 'P' || type == 'W' || type == 'Q'; }
};

// The header and field descriptors of a DBF file.
struct TableStructure {
    quint8 version = layout::version::kPlain;
    int headerLength = 0;
    int recordLength = 0;
    quint32 headerRecordCount = 0;
    quint8 tableFlags = 0;
    quint8 codePageMark = 0;
    QList<Field> fields;             // the visible fields, in record order
    std::optional<Field> nullFlags;  // VFP's hidden _NullFlags field

    bool isVisualFoxPro() const;
    bool hasStructuralCdxFlag() const;
    MemoKind memoKind() const;
    int fieldIndex(const QString& name) const;  // -1 when absent; case ignored

    // Reads a header (the first headerLength bytes of the file, or more). Throws kq::Error naming the file
    // and what is wrong when the header does not describe a sound table of `fileSize` bytes.
    static TableStructure parse(const QByteArray& header, const QString& fileName, qint64 fileSize);
};

}  // namespace kq::dbf

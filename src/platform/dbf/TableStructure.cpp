/*
 * Turns a DBF header into a TableStructure, throwing a message that names the file on any
 * structural problem. parse reads the fixed header, then walks the field descriptors up to the end
 * marker, giving each field an offset counted from byte 1 (after the delete flag) and checking it
 * against the record length, its type and the fields before it. For Visual FoxPro it also hands
 * out _NullFlags bits in descriptor order. memoKind maps the version byte, and for Visual FoxPro
 * the presence of memo fields, to the memo file kind.
 */
#include "dbf/TableStructure.h"

#include "base/Error.h"
#include "dbf/Bytes.h"
#include "dbf/DbfLayout.h"

namespace kq::dbf {

namespace {

[[noreturn]] void malformed(const QString& fileName, const QString& what) {
    throw Error(QStringLiteral("O arquivo DBF \"%1\" está danificado: %2").arg(fileName, what));
}

bool knownType(char type) {
    // The '0' type is Visual FoxPro's hidden _NullFlags field.
    return QByteArrayView("CNFDLMGPBIYTVQW0").contains(type);
}

// Whether the record bytes a field declares hold what its type reads from them.
bool lengthFitsType(const Field& f, bool vfp) {
    if (!vfp && f.isMemo()) return true;  // block numbers as digits, any width
    if (!vfp && f.type == 'B') return f.length >= 8;
    // A fixed length of 0 means the type has none, so any nonzero length passes.
    const int fixed = layout::fixedFieldLength(f.type, vfp);
    return fixed == 0 || f.length == fixed;
}

Field readDescriptor(const uchar* d, bool vfp) {
    Field f;
    QByteArray rawName(reinterpret_cast<const char*>(d + layout::descriptor::kName), layout::descriptor::kNameLength);
    const int nul = rawName.indexOf('\0');
    if (nul >= 0) rawName.truncate(nul);
    f.name = QString::fromLatin1(rawName).trimmed().toUpper();
    f.type = char(d[layout::descriptor::kType]);
    if (f.type >= 'a' && f.type <= 'z') f.type = char(f.type - 32);
    f.length = d[layout::descriptor::kLength];
    f.decimals = d[layout::descriptor::kDecimals];
    // Other formats get flags 0, so isBinary relies on the type alone there.
    f.flags = vfp ? d[layout::descriptor::kFlags] : 0;
    if (f.type == 'C' && !vfp) {
        // Clipper's long character fields keep the high byte of the length in the decimals byte.
        f.length += 256 * f.decimals;
        f.decimals = 0;
    }
    return f;
}

void checkField(const Field& f, const TableStructure& s, const QString& fileName) {
    if (!knownType(f.type))
        malformed(fileName, QStringLiteral("o campo %1 tem o tipo desconhecido \"%2\"").arg(f.name, QChar::fromLatin1(f.type)));
    if (f.length == 0) malformed(fileName, QStringLiteral("o campo %1 tem tamanho zero").arg(f.name));
    // Example: record length 10 holds the flag plus bytes 1-9; a field at offset 1 of length 10
    // ends at 11 and is rejected.
    if (f.offset + f.length > s.recordLength)
        malformed(fileName, QStringLiteral("o campo %1 termina no byte %2, além do tamanho do registro (%3)")
                                .arg(f.name).arg(f.offset + f.length).arg(s.recordLength));
    if (!lengthFitsType(f, s.isVisualFoxPro()))
        malformed(fileName, QStringLiteral("o campo %1, do tipo %2, tem tamanho %3, que não serve a esse tipo")
                                .arg(f.name, QChar::fromLatin1(f.type)).arg(f.length));
    // Decimals must leave room for digits: N(5,5) is rejected, while any length with 0 decimals
    // passes.
    if ((f.type == 'N' || f.type == 'F') && f.decimals > 0 && f.decimals >= f.length)
        malformed(fileName, QStringLiteral("o campo %1 declara %2 casas decimais em um tamanho de %3")
                                .arg(f.name).arg(f.decimals).arg(f.length));
    // Runs before f is appended, so it compares against earlier fields only; _NullFlags is never
    // in fields.
    if (f.type != '0' && s.fieldIndex(f.name) >= 0)
        malformed(fileName, QStringLiteral("o campo %1 aparece duas vezes").arg(f.name));
}

}  // namespace

MemoKind TableStructure::memoKind() const {
    bool hasMemoField = false;
    for (const auto& f : fields) hasMemoField = hasMemoField || f.isMemo();
    switch (version) {
    case layout::version::kDBase3Memo: return MemoKind::Dbt3;
    case layout::version::kDBase4Memo: case layout::version::kDBase4Sql: return MemoKind::Dbt4;
    case layout::version::kFoxProMemo: return MemoKind::Fpt;
    case layout::version::kVisualFoxPro: case layout::version::kVisualFoxProAutoIncrement:
    case layout::version::kVisualFoxProVarchar:
        // The Visual FoxPro version byte does not tell whether a memo file exists, so the fields
        // decide.
        return hasMemoField ? MemoKind::Fpt : MemoKind::None;
    default:
        return MemoKind::None;
    }
}

bool TableStructure::isVisualFoxPro() const {
    return version == layout::version::kVisualFoxPro || version == layout::version::kVisualFoxProAutoIncrement ||
           version == layout::version::kVisualFoxProVarchar;
}

bool TableStructure::hasStructuralCdxFlag() const {
    return isVisualFoxPro() && (tableFlags & layout::tableFlag::kStructuralCdx) != 0;
}

int TableStructure::fieldIndex(const QString& name) const {
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

TableStructure TableStructure::parse(const QByteArray& header, const QString& fileName, qint64 fileSize) {
    using namespace layout;
    if (fileSize < header::kSize || header.size() < header::kSize)
        malformed(fileName, QStringLiteral("tem %1 bytes, menos que um cabeçalho DBF").arg(fileSize));
    const auto* h = reinterpret_cast<const uchar*>(header.constData());
    TableStructure s;
    s.version = h[header::kVersion];
    s.headerRecordCount = readLe32(h + header::kRecordCount);
    s.headerLength = readLe16(h + header::kHeaderLength);
    s.recordLength = readLe16(h + header::kRecordLength);
    s.tableFlags = h[header::kTableFlags];
    s.codePageMark = h[header::kCodePageMark];
    // The extra byte leaves room for the end marker.
    if (s.headerLength < header::kSize + 1 || s.headerLength > fileSize)
        malformed(fileName, QStringLiteral("o tamanho do cabeçalho (%1) passa do tamanho do arquivo (%2)")
                                .arg(s.headerLength).arg(fileSize));
    if (s.recordLength < 1) malformed(fileName, QStringLiteral("o tamanho do registro é zero"));
    // The buffer may hold fewer bytes than the declared header.
    if (header.size() < s.headerLength) malformed(fileName, QStringLiteral("o cabeçalho não pôde ser lido inteiro"));

    int offset = 1;
    int nextBit = 0;
    // Stops at the end marker or where the next descriptor would not fit; bytes after the marker
    // are never read.
    for (int pos = header::kSize; pos + descriptor::kSize <= s.headerLength && h[pos] != uchar(kHeaderEnd);
         pos += descriptor::kSize) {
        Field f = readDescriptor(h + pos, s.isVisualFoxPro());
        f.offset = offset;
        checkField(f, s, fileName);
        // Advanced before the _NullFlags branch, so later fields' offsets count its bytes.
        offset += f.length;
        if (f.type == '0') {
            s.nullFlags = f;
            continue;
        }
        if (s.isVisualFoxPro()) {
            // A nullable V field first gets lengthBit 0 and nullBit 1; a nullable N after it gets
            // nullBit 2.
            if (f.type == 'V' || f.type == 'Q') f.lengthBit = nextBit++;
            if (f.flags & fieldFlag::kNullable) f.nullBit = nextBit++;
        }
        s.fields.append(f);
    }
    if (s.fields.isEmpty()) malformed(fileName, QStringLiteral("não declara nenhum campo"));
    // Example: 9 bits need a _NullFlags field of at least 2 bytes.
    if (s.isVisualFoxPro() && nextBit > 0 && (!s.nullFlags || s.nullFlags->length * 8 < nextBit))
        malformed(fileName, QStringLiteral("há campos que aceitam NULL sem lugar para eles em _NullFlags"));
    return s;
}

}  // namespace kq::dbf

#include "dbf/TableStructure.h"

#include "base/Error.h"
#include "dbf/Bytes.h"

namespace kq::dbf {

namespace {

[[noreturn]] void malformed(const QString& fileName, const QString& what) {
    throw Error(QStringLiteral("The DBF file \"%1\" is damaged: %2").arg(fileName, what));
}

bool knownType(char type) {
    return QByteArrayView("CNFDLMGPBIYTVQW0").contains(type);
}

}  // namespace

MemoKind TableStructure::memoKind() const {
    bool hasMemoField = false;
    for (const auto& f : fields) hasMemoField = hasMemoField || f.isMemo();
    switch (version) {
    case 0x83: return MemoKind::Dbt3;
    case 0x8B: case 0xCB: return MemoKind::Dbt4;
    case 0xF5: return MemoKind::Fpt;
    case 0x30: case 0x31: case 0x32:
        return hasMemoField ? MemoKind::Fpt : MemoKind::None;
    default:
        return MemoKind::None;
    }
}

int TableStructure::fieldIndex(const QString& name) const {
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

TableStructure TableStructure::parse(const QByteArray& header, const QString& fileName, qint64 fileSize) {
    if (fileSize < 32 || header.size() < 32)
        malformed(fileName, QStringLiteral("it is %1 bytes long, shorter than a DBF header").arg(fileSize));
    const auto* h = reinterpret_cast<const uchar*>(header.constData());
    TableStructure s;
    s.version = h[0];
    s.headerRecordCount = readLe32(h + 4);
    s.headerLength = readLe16(h + 8);
    s.recordLength = readLe16(h + 10);
    s.tableFlags = h[28];
    s.codePageMark = h[29];
    if (s.headerLength < 33 || s.headerLength > fileSize)
        malformed(fileName, QStringLiteral("the header length %1 lies beyond the file size %2")
                                .arg(s.headerLength).arg(fileSize));
    if (s.recordLength < 1) malformed(fileName, QStringLiteral("the record length is zero"));
    if (header.size() < s.headerLength) malformed(fileName, QStringLiteral("the header could not be read whole"));

    int offset = 1;
    int nextBit = 0;
    for (int pos = 32; pos + 32 <= s.headerLength && h[pos] != 0x0D; pos += 32) {
        const uchar* d = h + pos;
        Field f;
        QByteArray rawName(reinterpret_cast<const char*>(d), 11);
        const int nul = rawName.indexOf('\0');
        if (nul >= 0) rawName.truncate(nul);
        f.name = QString::fromLatin1(rawName).trimmed().toUpper();
        f.type = char(d[11]);
        if (f.type >= 'a' && f.type <= 'z') f.type = char(f.type - 32);
        f.length = d[16];
        f.decimals = d[17];
        f.flags = s.isVisualFoxPro() ? d[18] : 0;
        if (f.type == 'C' && !s.isVisualFoxPro()) {
            // Clipper's long character fields keep the high byte of the length in the decimals byte.
            f.length += 256 * f.decimals;
            f.decimals = 0;
        }
        if (!knownType(f.type))
            malformed(fileName, QStringLiteral("field %1 has the unknown type \"%2\"").arg(f.name, QChar::fromLatin1(f.type)));
        f.offset = offset;
        offset += f.length;
        if (f.length == 0) malformed(fileName, QStringLiteral("field %1 has length zero").arg(f.name));
        if (offset > s.recordLength)
            malformed(fileName, QStringLiteral("field %1 ends at byte %2, past the record length %3")
                                    .arg(f.name).arg(offset).arg(s.recordLength));
        if (f.type == '0') {
            s.nullFlags = f;
            continue;
        }
        if (s.isVisualFoxPro()) {
            if (f.type == 'V' || f.type == 'Q') f.lengthBit = nextBit++;
            if (f.flags & 0x02) f.nullBit = nextBit++;
        }
        s.fields.append(f);
    }
    if (s.fields.isEmpty()) malformed(fileName, QStringLiteral("it declares no fields"));
    if (s.isVisualFoxPro() && nextBit > 0 && (!s.nullFlags || s.nullFlags->length * 8 < nextBit))
        malformed(fileName, QStringLiteral("nullable fields are declared without room in _NullFlags"));
    return s;
}

}  // namespace kq::dbf

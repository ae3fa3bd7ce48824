#include "dbf/TableCreator.h"

#include "base/Error.h"
#include "dbf/Bytes.h"
#include "dbf/MemoFile.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace kq::dbf {

namespace {

int fixedLength(char type, bool vfp) {
    switch (type) {
    case 'D': return 8;
    case 'L': return 1;
    case 'I': return 4;
    case 'B': case 'Y': case 'T': return 8;
    case 'M': case 'G': case 'P': case 'W': return vfp ? 4 : 10;
    default: return 0;
    }
}

}  // namespace

void createTable(const QString& path, TableFormat format, const QList<FieldSpec>& specs, quint8 codePageMark) {
    const bool vfp = format == TableFormat::VisualFoxPro;
    bool hasMemo = false, hasVar = false;
    int nullBits = 0;
    QList<FieldSpec> fields;
    static const QRegularExpression validName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,9}$"));
    for (FieldSpec f : specs) {
        f.type = char(QChar::fromLatin1(f.type).toUpper().toLatin1());
        if (!validName.match(f.name).hasMatch())
            throw Error(QStringLiteral("\"%1\" is not a valid DBF field name").arg(f.name));
        if (const int fixed = fixedLength(f.type, vfp); fixed > 0) f.length = fixed;
        if (f.length <= 0) throw Error(QStringLiteral("Field %1 needs a length").arg(f.name));
        if (!vfp && QByteArrayView("IBYTVQW").contains(f.type))
            throw Error(QStringLiteral("Field %1: type %2 needs a Visual FoxPro table").arg(f.name, QChar::fromLatin1(f.type)));
        if (f.nullable && !vfp) throw Error(QStringLiteral("Field %1: only Visual FoxPro tables hold NULL").arg(f.name));
        hasMemo = hasMemo || QByteArrayView("MGPW").contains(f.type);
        hasVar = hasVar || f.type == 'V' || f.type == 'Q';
        if (f.type == 'V' || f.type == 'Q') ++nullBits;
        if (f.nullable) ++nullBits;
        fields.append(f);
    }
    if (nullBits > 0) fields.append({QStringLiteral("_NullFlags"), '0', (nullBits + 7) / 8, 0, false});

    quint8 version = 0x03;
    switch (format) {
    case TableFormat::DBase3: case TableFormat::Clipper: version = hasMemo ? 0x83 : 0x03; break;
    case TableFormat::DBase4: version = hasMemo ? 0x8B : 0x03; break;
    case TableFormat::FoxPro2: version = hasMemo ? 0xF5 : 0x03; break;
    case TableFormat::VisualFoxPro: version = hasVar ? 0x32 : 0x30; break;
    }
    const int tail = vfp ? 1 + 263 : format == TableFormat::Clipper ? 2 : 1;
    const int headerLength = 32 + 32 * int(fields.size()) + tail;
    int recordLength = 1;
    for (const auto& f : fields) recordLength += f.length;
    if (recordLength > 65535) throw Error(QStringLiteral("The record of \"%1\" would be too long").arg(path));

    QByteArray header(headerLength, '\0');
    auto* h = reinterpret_cast<uchar*>(header.data());
    const QDate today = QDate::currentDate();
    h[0] = version;
    h[1] = uchar(vfp ? today.year() % 100 : today.year() - 1900);
    h[2] = uchar(today.month());
    h[3] = uchar(today.day());
    writeLe16(h + 8, quint16(headerLength));
    writeLe16(h + 10, quint16(recordLength));
    h[28] = uchar(vfp && hasMemo ? 0x02 : 0x00);
    h[29] = codePageMark;
    int offset = 1;
    for (int i = 0; i < fields.size(); ++i) {
        const auto& f = fields[i];
        uchar* d = h + 32 + 32 * i;
        const QByteArray name = f.name.toUpper().toLatin1().left(10);
        std::copy(name.begin(), name.end(), d);
        if (f.type == '0') {
            const QByteArray hidden = QByteArrayLiteral("_NullFlags");
            std::copy(hidden.begin(), hidden.end(), d);
        }
        d[11] = uchar(f.type);
        if (vfp) writeLe32(d + 12, quint32(offset));
        if (f.type == 'C' && !vfp && f.length > 255) {
            d[16] = uchar(f.length % 256);
            d[17] = uchar(f.length / 256);
        } else {
            d[16] = uchar(f.length);
            d[17] = uchar(f.decimals);
        }
        if (vfp) {
            quint8 flags = 0;
            if (f.type == '0') flags = 0x05;
            if (f.nullable) flags |= 0x02;
            if (f.type == 'Q' || f.type == 'W' || f.type == 'G' || f.type == 'P') flags |= 0x04;
            d[18] = flags;
        }
        offset += f.length;
    }
    h[32 + 32 * fields.size()] = 0x0D;

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw Error(QStringLiteral("Could not create the table \"%1\": %2").arg(path, file.errorString()));
    if (file.write(header) != header.size() || file.write("\x1A", 1) != 1)
        throw Error(QStringLiteral("Could not write the table \"%1\": %2").arg(path, file.errorString()));
    file.close();
    if (hasMemo) {
        const QFileInfo info(path);
        const bool fpt = version == 0xF5 || vfp;
        const QString memoPath = info.path() + u'/' + info.completeBaseName() + (fpt ? u".fpt"_qs : u".dbt"_qs);
        MemoFile::create(memoPath, fpt ? MemoKind::Fpt : version == 0x8B ? MemoKind::Dbt4 : MemoKind::Dbt3);
    }
}

}  // namespace kq::dbf

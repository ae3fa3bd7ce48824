/*
 * Creates an empty DBF table file from a list of field specs, plus its memo file when a field
 * needs one. createTable checks and lays out the fields with planTable, builds the header and
 * field descriptors with headerOf and writeDescriptor, and writes that header followed by the
 * end-of-file mark, with no records. Failures throw Error with Portuguese messages. The table file
 * is opened NewOnly, so an existing file is not overwritten.
 */
#include "dbf/TableCreator.h"

#include "base/Error.h"
#include "dbf/Bytes.h"
#include "dbf/DbfLayout.h"
#include "dbf/MemoFile.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace kq::dbf {

namespace {

// The fields as they will be written, with _NullFlags added when a field needs a bit there.
struct Plan {
    QList<FieldSpec> fields;
    bool vfp = false;
    bool hasMemo = false;
    bool hasVar = false;
    quint8 version = layout::version::kPlain;
    int headerLength = 0;
    // Starts at 1 for the byte before the first field, matching the descriptor offsets that also
    // start at 1.
    int recordLength = 1;
};

FieldSpec checkedField(FieldSpec f, bool vfp) {
    // Up to 10 characters, beginning with a letter or an underscore.
    static const QRegularExpression validName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,9}$"));
    // The type letter is uppercased, so 'c' is handled as 'C'.
    f.type = char(QChar::fromLatin1(f.type).toUpper().toLatin1());
    if (!validName.match(f.name).hasMatch())
        throw Error(QStringLiteral("\"%1\" não é um nome de campo DBF válido").arg(f.name));
    // Types with a fixed length override any requested length.
    if (const int fixed = layout::fixedFieldLength(f.type, vfp); fixed > 0) f.length = fixed;
    if (f.length <= 0) throw Error(QStringLiteral("O campo %1 precisa de um tamanho").arg(f.name));
    if (!vfp && QByteArrayView("IBYTVQW").contains(f.type))
        throw Error(QStringLiteral("Campo %1: o tipo %2 exige uma tabela Visual FoxPro").arg(f.name, QChar::fromLatin1(f.type)));
    if (f.nullable && !vfp) throw Error(QStringLiteral("Campo %1: só tabelas Visual FoxPro guardam NULL").arg(f.name));
    return f;
}

quint8 versionOf(TableFormat format, bool hasMemo, bool hasVar) {
    using namespace layout::version;
    switch (format) {
    case TableFormat::DBase3: case TableFormat::Clipper: return hasMemo ? kDBase3Memo : kPlain;
    case TableFormat::DBase4: return hasMemo ? kDBase4Memo : kPlain;
    case TableFormat::FoxPro2: return hasMemo ? kFoxProMemo : kPlain;
    case TableFormat::VisualFoxPro: return hasVar ? kVisualFoxProVarchar : kVisualFoxPro;
    }
    return kPlain;
}

Plan planTable(const QString& path, TableFormat format, const QList<FieldSpec>& specs) {
    Plan plan;
    plan.vfp = format == TableFormat::VisualFoxPro;
    int nullBits = 0;
    for (const FieldSpec& requested : specs) {
        const FieldSpec f = checkedField(requested, plan.vfp);
        // M, G, P and W fields keep their data in a memo file.
        plan.hasMemo = plan.hasMemo || QByteArrayView("MGPW").contains(f.type);
        const bool variable = f.type == 'V' || f.type == 'Q';
        plan.hasVar = plan.hasVar || variable;
        // Each V or Q field needs one bit and each nullable field another, so a nullable V field
        // takes two.
        nullBits += int(variable) + int(f.nullable);
        plan.fields.append(f);
    }
    // Bits round up to whole bytes: 9 bits make a 2-byte _NullFlags field of type '0'.
    if (nullBits > 0) plan.fields.append({QStringLiteral("_NullFlags"), '0', (nullBits + 7) / 8, 0, false});
    plan.version = versionOf(format, plan.hasMemo, plan.hasVar);
    // The header ends with the terminator byte, plus the backlink area on Visual FoxPro or a
    // second byte on Clipper.
    const int tail = plan.vfp ? 1 + layout::kBacklinkLength : format == TableFormat::Clipper ? 2 : 1;
    plan.headerLength = layout::header::kSize + layout::descriptor::kSize * int(plan.fields.size()) + tail;
    for (const auto& f : plan.fields) plan.recordLength += f.length;
    // The record length must fit the 16-bit header field.
    if (plan.recordLength > 65535) throw Error(QStringLiteral("O registro de \"%1\" ficaria longo demais").arg(path));
    return plan;
}

void writeDescriptor(uchar* d, const FieldSpec& f, int offset, bool vfp) {
    using namespace layout::descriptor;
    // Names are stored uppercase in at most 10 bytes; the header buffer starts zeroed, so shorter
    // names stay zero-padded.
    const QByteArray name = f.type == '0' ? QByteArrayLiteral("_NullFlags") : f.name.toUpper().toLatin1().left(10);
    std::copy(name.begin(), name.end(), d + kName);
    d[kType] = uchar(f.type);
    if (vfp) writeLe32(d + kOffset, quint32(offset));
    // Character fields over 255 outside Visual FoxPro split their length across the length and
    // decimals bytes: 1000 is stored as 232 and 3.
    if (f.type == 'C' && !vfp && f.length > 255) {
        d[kLength] = uchar(f.length % 256);
        d[kDecimals] = uchar(f.length / 256);
    } else {
        d[kLength] = uchar(f.length);
        d[kDecimals] = uchar(f.decimals);
    }
    if (vfp) {
        using namespace layout::fieldFlag;
        quint8 flags = 0;
        if (f.type == '0') flags = kSystem | kBinary;
        if (f.nullable) flags |= kNullable;
        if (f.type == 'Q' || f.type == 'W' || f.type == 'G' || f.type == 'P') flags |= kBinary;
        d[kFlags] = flags;
    }
}

QByteArray headerOf(const Plan& plan, quint8 codePageMark) {
    using namespace layout::header;
    QByteArray header(plan.headerLength, '\0');
    auto* h = reinterpret_cast<uchar*>(header.data());
    const QDate today = QDate::currentDate();
    h[kVersion] = plan.version;
    // Visual FoxPro stores the year modulo 100 and the other formats store years since 1900, so
    // 2024 is written as 24 or 124.
    h[kLastUpdate] = uchar(plan.vfp ? today.year() % 100 : today.year() - 1900);
    h[kLastUpdate + 1] = uchar(today.month());
    h[kLastUpdate + 2] = uchar(today.day());
    writeLe16(h + kHeaderLength, quint16(plan.headerLength));
    writeLe16(h + kRecordLength, quint16(plan.recordLength));
    h[kTableFlags] = uchar(plan.vfp && plan.hasMemo ? layout::tableFlag::kHasMemo : 0);
    h[kCodePageMark] = codePageMark;
    int offset = 1;
    uchar* d = h + kSize;
    for (const auto& f : plan.fields) {
        writeDescriptor(d, f, offset, plan.vfp);
        offset += f.length;
        d += layout::descriptor::kSize;
    }
    *d = uchar(layout::kHeaderEnd);
    return header;
}

}  // namespace

void createTable(const QString& path, TableFormat format, const QList<FieldSpec>& specs, quint8 codePageMark) {
    const Plan plan = planTable(path, format, specs);
    const QByteArray header = headerOf(plan, codePageMark);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw Error(QStringLiteral("Não foi possível criar a tabela \"%1\": %2").arg(path, file.errorString()));
    // The file is just the header and one end-of-file byte, which means zero records.
    if (file.write(header) != header.size() || !file.putChar(layout::kEndOfFile))
        throw Error(QStringLiteral("Não foi possível gravar a tabela \"%1\": %2").arg(path, file.errorString()));
    file.close();
    if (plan.hasMemo) {
        const QFileInfo info(path);
        // The FoxPro memo version and Visual FoxPro use .fpt; the other formats use .dbt.
        const bool fpt = plan.version == layout::version::kFoxProMemo || plan.vfp;
        // The memo file shares the table's base name in the same folder, so sales.dbf pairs with
        // sales.fpt.
        const QString memoPath = info.path() + u'/' + info.completeBaseName() + (fpt ? u".fpt"_qs : u".dbt"_qs);
        MemoFile::create(memoPath, fpt                                              ? MemoKind::Fpt
                                   : plan.version == layout::version::kDBase4Memo ? MemoKind::Dbt4
                                                                                  : MemoKind::Dbt3);
    }
}

}  // namespace kq::dbf

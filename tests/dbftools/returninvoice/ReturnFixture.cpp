/*
 * Builds the DBF tables the return-invoice generator reads and writes from the demo stock layouts:
 * customers, payment types, products, entry headers and items, and issued exit headers and items.
 * The constructor writes them all, and writtenFiles snapshots the two exit tables as raw bytes.
 * changedBesidesDeletedAppends compares two such snapshots by parsing the DBF header fields at
 * fixed byte offsets.
 */
#include "ReturnFixture.h"

#include "base/Decimal.h"
#include "demo/DemoStockLayouts.h"

#include <QFile>

namespace kq::test {

namespace stock = demo::stock;

// Shared by customer 00077, entry invoices 000500 and 000600, and every item row, so the lookups
// join on it.
const QString ReturnFolder::kCgc = QStringLiteral("12.345.678/0001-95");

// Every row belongs to invoice 000500 of kCgc. DESCR is "PRODUTO " plus the trimmed code, the
// three amounts are parsed by Decimal::fromText, and the rates are stored as plain integers.
demo::Row ReturnFolder::item(const QString& code, const char* quantity, const char* unit, const char* total, int icms,
                             int icmsSt, int ipi) {
    return {{QStringLiteral("NR_NF"), QStringLiteral("000500")}, {QStringLiteral("CGC1"), kCgc},
            {QStringLiteral("CODIG"), code}, {QStringLiteral("DESCR"), QString(QStringLiteral("PRODUTO ") + code.trimmed())},
            {QStringLiteral("UNI"), QStringLiteral("CX")}, {QStringLiteral("QTD"), Decimal::fromText(quantity)},
            {QStringLiteral("UNITARIO"), Decimal::fromText(unit)}, {QStringLiteral("TOTAL"), Decimal::fromText(total)},
            {QStringLiteral("CST"), QStringLiteral("000")}, {QStringLiteral("CSTIPI"), QStringLiteral("50")},
            {QStringLiteral("ICM"), icms}, {QStringLiteral("ICMSST"), icmsSt}, {QStringLiteral("ALIQIP"), ipi}};
}

// The ARQ_SAI1 layout: invoice item columns plus sale extras. The constructor uses it whenever no
// other layout is passed.
QString ReturnFolder::exitItemsLayout() { return stock::invoiceItems() + stock::saleItemExtras(); }

ReturnFolder::ReturnFolder(const QList<demo::Row>& entryItems, bool issued, const QString& exitItemsLayout) {
    write(QStringLiteral("ARQCLIC"), stock::people(),
          {{{QStringLiteral("CODIGO"), QStringLiteral("00077")}, {QStringLiteral("COMERC"), QStringLiteral("DISTRIBUIDORA DE ALIMENTOS SERRA AZUL COMERCIO E REPRESENTACOES LTDA")},
            {QStringLiteral("UF"), QStringLiteral("MG")}, {QStringLiteral("CGC"), kCgc}}});
    write(QStringLiteral("tipago"), stock::paymentTypes(),
          {{{QStringLiteral("CODPA"), QStringLiteral("01")}, {QStringLiteral("NOMPA"), QStringLiteral("A VISTA EM DINHEIRO NO CAIXA")}, {QStringLiteral("TIPA"), QStringLiteral("V")}},
           {{QStringLiteral("CODPA"), QStringLiteral("02")}, {QStringLiteral("NOMPA"), QStringLiteral("PRAZO 30 DIAS")}, {QStringLiteral("TIPA"), QStringLiteral("P")}}});
    // The product codes keep the leading blanks the entry items use, so the two tables match on
    // CODIG. The two products differ in CSTPIS and CSTCOFINS.
    write(QStringLiteral("ITENS"), stock::items(),
          {{{QStringLiteral("CODIG"), QStringLiteral("        10001")}, {QStringLiteral("CSTPIS"), QStringLiteral("01")}, {QStringLiteral("CSTCOFINS"), QStringLiteral("02")}},
           {{QStringLiteral("CODIG"), QStringLiteral("        10002")}, {QStringLiteral("CSTPIS"), QStringLiteral("49")}, {QStringLiteral("CSTCOFINS"), QStringLiteral("49")}}});
    // 000500 resolves to customer 00077, 000600 has two suppliers under one number, and 000700's
    // supplier is not in ARQCLIC; together they cover each lookup outcome.
    write(QStringLiteral("ARQ_ENT"), stock::invoiceHeaders(),
          {{{QStringLiteral("NR_NF"), QStringLiteral("000500")}, {QStringLiteral("CGC1"), kCgc}},
           // One number, two suppliers.
           {{QStringLiteral("NR_NF"), QStringLiteral("000600")}, {QStringLiteral("CGC1"), kCgc}},
           {{QStringLiteral("NR_NF"), QStringLiteral("000600")}, {QStringLiteral("CGC1"), QStringLiteral("98.765.432/0001-10")}},
           // A supplier that is no customer.
           {{QStringLiteral("NR_NF"), QStringLiteral("000700")}, {QStringLiteral("CGC1"), QStringLiteral("11.111.111/0001-11")}}});
    write(QStringLiteral("ARQ_ENT1"), stock::invoiceItems(), entryItems);
    QList<demo::Row> headers;
    // The three headers are not stored in number order. The next invoice, 000042, must come from
    // the largest number, and its duplicate, 000008, from 000041's 000007, not from the larger
    // 000009 of 000039.
    if (issued)
        for (const auto& [number, dupli] : {std::pair{"000040", "000006"}, std::pair{"000041", "000007"}, std::pair{"000039", "000009"}})
            headers.append({{QStringLiteral("NR_NF"), QString::fromLatin1(number)}, {QStringLiteral("DUPLI"), QString::fromLatin1(dupli)}});
    write(QStringLiteral("ARQ_SAI"), stock::invoiceHeaders() + stock::saleHeaderExtras(), headers);
    // When issued, ARQ_SAI1 holds one item of 000041, so tests must filter new items by number.
    write(QStringLiteral("ARQ_SAI1"), exitItemsLayout.isEmpty() ? ReturnFolder::exitItemsLayout() : exitItemsLayout,
          issued ? QList<demo::Row>{{{QStringLiteral("NR_NF"), QStringLiteral("000041")}, {QStringLiteral("SEQ"), 1}}} : QList<demo::Row>{});
}

// Only ARQ_SAI.dbf and ARQ_SAI1.dbf are read. A file that cannot be opened is left out of the map,
// so comparing two maps also catches a file appearing or vanishing.
QMap<QString, QByteArray> ReturnFolder::writtenFiles() const {
    QMap<QString, QByteArray> files;
    for (const QString& name : {QStringLiteral("ARQ_SAI.dbf"), QStringLiteral("ARQ_SAI1.dbf")}) {
        QFile f(file(name));
        if (f.open(QIODevice::ReadOnly)) files.insert(name, f.readAll());
    }
    return files;
}

namespace {

// Unsigned little-endian integer of size bytes at offset, built from the highest byte down. For
// example, bytes 0x41 0x01 give 0x0141 = 321. offset + size must lie within bytes.
quint32 le(const QByteArray& bytes, int offset, int size) {
    quint32 n = 0;
    for (int i = size - 1; i >= 0; --i) n = (n << 8) | uchar(bytes.at(offset + i));
    return n;
}

}  // namespace

// The header length is read from bytes 8–9, the record length from 10–11 and the record count from
// 4–7. Byte 0 and bytes 8 up to the header's end must match, while bytes 1–7 may differ. The old
// records must match byte for byte, and each appended record's deletion flag must be '*'. For
// example, with a 321-byte header, 50-byte records and counts 3 and 5, the old records span bytes
// 321–470, and bytes 471 and 521 are checked.
QString changedBesidesDeletedAppends(const QByteArray& before, const QByteArray& after) {
    const int headerLength = int(le(before, 8, 2));
    const int recordLength = int(le(before, 10, 2));
    const quint32 oldCount = le(before, 4, 4);
    const quint32 newCount = le(after, 4, 4);
    if (after.left(1) != before.left(1) || after.mid(8, headerLength - 8) != before.mid(8, headerLength - 8))
        return QStringLiteral("the header changed");
    // A smaller count would put old records beyond the new end, so this check must come before the
    // byte comparison.
    if (newCount < oldCount) return QStringLiteral("records were lost");
    const qint64 oldEnd = headerLength + qint64(oldCount) * recordLength;
    if (after.left(oldEnd).mid(headerLength) != before.left(oldEnd).mid(headerLength))
        return QStringLiteral("a record that was there changed");
    for (quint32 n = oldCount; n < newCount; ++n)
        if (after.at(headerLength + qint64(n) * recordLength) != '*') return QStringLiteral("record %1 is live").arg(n + 1);
    // Empty means that only the differences a rolled-back append leaves were found.
    return {};
}

}  // namespace kq::test

/*
 * Adds the entry invoice kReturnableEntryInvoice to ARQ_ENT and ARQ_ENT1 in the KQ/ESTOQUE DBF
 * folder, unless ARQ_ENT already has that number. The item lines are inserted first, in one
 * transaction, with the supplier from sample::person(1, true). The header follows with the sum of
 * the items' TOTAL texts, and the commit comes last.
 */
#include "demo/DemoReturnInvoice.h"

#include "demo/DemoSamples.h"
#include "dbf/FolderConnection.h"
#include "sql/Query.h"

#include <QDir>

namespace kq::demo {

namespace {

using namespace sample;

// One item, with its numbers kept as text that is parsed into Decimal at insert time. icms, icmsSt
// and ipi are integer rates that go to ICM, ICMSST and ALIQIP.
struct EntryItem {
    QString code;
    const char* unit;
    const char* quantity;
    const char* unitPrice;
    const char* total;
    int icms;
    int icmsSt;
    int ipi;
};

// A total that disagrees with quantity × unit price, the taxes one by one, a blank unit and a product the
// product table does not have.
const QList<EntryItem> kItems{
    {code13(3), "UN", "2", "1.005", "2.02", 18, 0, 0},
    {code13(8), "CX", "3", "3.3333", "10.00", 18, 0, 5},
    {code13(12), "", "10", "4.5", "45.00", 0, 12, 0},
    {QStringLiteral("  99000000001"), "PC", "1", "100", "100.00", 12, 0, 0},
};

void insertItem(sql::Connection& db, const Row& supplier, const EntryItem& item, int seq, const QDate& date) {
    // CFOP, CST and CSTIPI are written into the SQL itself, so every item gets '1102', '000' and
    // '50'.
    sql::Query insert(db, QStringLiteral("INSERT INTO ARQ_ENT1 (NR_NF, CGC1, SEQ, CODIG, DESCR, UNI, QTD, UNITARIO, TOTAL, "
                                         "CFOP, CST, CSTIPI, ICM, ICMSST, ALIQIP, DTEN) VALUES (:NR_NF, :CGC1, :SEQ, :CODIG, "
                                         ":DESCR, :UNI, :QTD, :UNITARIO, :TOTAL, '1102', '000', '50', :ICM, :ICMSST, :ALIQIP, :DTEN)"));
    insert.bindText(QStringLiteral("NR_NF"), kReturnableEntryInvoice);
    // Each item is tied to the supplier's tax number, the same value the header stores in CGC1.
    insert.bindText(QStringLiteral("CGC1"), supplier[QStringLiteral("CGC")].toText());
    insert.bindInt(QStringLiteral("SEQ"), seq);
    insert.bindText(QStringLiteral("CODIG"), item.code);
    // The description carries the sequence number, for example "DEVOLUÇÃO DEMO ITEM 2".
    insert.bindText(QStringLiteral("DESCR"), QStringLiteral("DEVOLUÇÃO DEMO ITEM %1").arg(seq));
    insert.bindText(QStringLiteral("UNI"), QString::fromLatin1(item.unit));
    // Quantities and prices are parsed from the literal texts, for example "3.3333" for the second
    // item's unit price.
    insert.bindNumber(QStringLiteral("QTD"), Decimal::fromText(QString::fromLatin1(item.quantity)));
    insert.bindNumber(QStringLiteral("UNITARIO"), Decimal::fromText(QString::fromLatin1(item.unitPrice)));
    insert.bindNumber(QStringLiteral("TOTAL"), Decimal::fromText(QString::fromLatin1(item.total)));
    insert.bindInt(QStringLiteral("ICM"), item.icms);
    insert.bindInt(QStringLiteral("ICMSST"), item.icmsSt);
    insert.bindInt(QStringLiteral("ALIQIP"), item.ipi);
    insert.bindDate(QStringLiteral("DTEN"), date);
    insert.execute();
}

}  // namespace

void writeReturnableEntryInvoice(const QString& driveRoot) {
    dbf::FolderConnection db(dbf::FolderConnection::connectionString(QDir(driveRoot).filePath(QStringLiteral("KQ/ESTOQUE"))));
    db.open();
    sql::Query existing(db, QStringLiteral("SELECT NR_NF FROM ARQ_ENT WHERE NR_NF = :NR_NF"));
    existing.bindText(QStringLiteral("NR_NF"), kReturnableEntryInvoice);
    existing.open();
    // Any ARQ_ENT row with this number ends the function, and ARQ_ENT1 is not checked on its own.
    if (!existing.eof()) return;
    // The supplier whose tax number the customers' table also carries.
    const Row supplier = person(1, true);
    // One fixed date serves the items' DTEN and the header's DTENT and DTEMI.
    const QDate date(2024, 6, 3);
    sql::Transaction transaction(db);
    // The sum of the item totals: 2.02 + 10.00 + 45.00 + 100.00 = 157.02. This sum goes into the
    // header's TOTAL, not any product of quantity and unit price.
    Decimal total;
    for (int i = 0; i < kItems.size(); ++i) {
        insertItem(db, supplier, kItems[i], i + 1, date);
        total += Decimal::fromText(QString::fromLatin1(kItems[i].total));
    }
    sql::Query header(db, QStringLiteral("INSERT INTO ARQ_ENT (NR_NF, CODIGO, FIRMA, CGC1, DTENT, DTEMI, TOTAL) "
                                         "VALUES (:NR_NF, :CODIGO, :FIRMA, :CGC1, :DATA, :DATA, :TOTAL)"));
    header.bindText(QStringLiteral("NR_NF"), kReturnableEntryInvoice);
    header.bindText(QStringLiteral("CODIGO"), supplier[QStringLiteral("CODIGO")].toText());
    // FIRMA keeps only the first 45 characters of COMERC.
    header.bindText(QStringLiteral("FIRMA"), supplier[QStringLiteral("COMERC")].toText().left(45));
    header.bindText(QStringLiteral("CGC1"), supplier[QStringLiteral("CGC")].toText());
    header.bindDate(QStringLiteral("DATA"), date);
    header.bindNumber(QStringLiteral("TOTAL"), total);
    header.execute();
    // The commit comes after the header, so items and header are committed together.
    transaction.commit();
}

}  // namespace kq::demo

/*
 * Tests the return-invoice generator, from its pure helpers up to whole generations on a
 * ReturnFolder. The helpers checked are quantity rounding, CFOP digits, taxes, text cuts, column
 * lists and lookups. The generation tests cover numbering, the written header and item cells,
 * rollback on failure, and waiting for another connection's append lock. Each generation test
 * builds a new folder, calls generateReturnInvoice with request() and kNow, and reads the DBF
 * files back as JSON rows. The failure tests compare raw file bytes from before and after.
 */
#include "ReturnFixture.h"

#include "base/Error.h"
#include "dbftools/returninvoice/ReturnInvoice.h"
#include "dbftools/returninvoice/ReturnItem.h"
#include "dbftools/returninvoice/ReturnLookups.h"
#include "dbftools/returninvoice/ReturnRows.h"
#include "dbftools/returninvoice/ReturnTexts.h"
#include "sql/Query.h"

#include <QJsonObject>
#include <QSet>
#include <QTest>
#include <future>
#include <thread>

using namespace kq::returninvoice;
using kq::Decimal;
using kq::test::ReturnFolder;

namespace {

// A fixed moment, so the emission date, due date and HORAS are predictable; HORAS keeps only hours
// and minutes.
const QDateTime kNow(QDate(2026, 3, 14), QTime(9, 5, 33));

// A request for entry invoice 000500 of kCgc, paid with type 02 of kind P, using the given CFOP;
// only the CFOP differs between calls.
ReturnRequest request(const QString& cfop = QStringLiteral("5.202")) {
    return {QStringLiteral("000500"), ReturnFolder::kCgc, QStringLiteral("000500"), QStringLiteral("02"),
            QStringLiteral("PRAZO 30 DIAS"), QStringLiteral("P"), cfop, QStringLiteral("55")};
}

// Read errors are only logged, so a failed read gives back whatever rows dbfread returned and the
// comparisons after it fail.
QJsonArray readBack(const ReturnFolder& folder, const QString& file) {
    QString error;
    const QJsonArray rows = folder.dbfread(file, &error);
    if (!error.isEmpty()) qWarning("%s", qPrintable(error));
    return rows;
}

// An empty object when the table has no rows; cell on it yields an empty string.
QJsonObject lastRow(const ReturnFolder& folder, const QString& file) {
    const QJsonArray rows = readBack(folder, file);
    return rows.isEmpty() ? QJsonObject() : rows.last().toObject();
}

// Going through QVariant turns JSON numbers into their shortest text, which is why the expected
// items read 2.01 and 3, not 2.0100 and 3.0000.
QString cell(const QJsonObject& row, const char* name) { return row.value(QString::fromLatin1(name)).toVariant().toString(); }

}  // namespace

class TestReturnInvoice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The quantity written: kept when quantity × unit price rounds to the total, otherwise total ÷ unit price.
    void quantity_data() {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("expected");
        // 2 × 1.005 = 2.01, which is not 2.02, so 2.02 ÷ 1.005 = 2.00995… is used and rounds to
        // 2.0100.
        QTest::newRow("total disagrees: divided") << "2" << "1.005" << "2.02" << "2.0100";
        // 3 × 3.3333 = 9.9999, which rounds to 10.00, so the quantity is kept.
        QTest::newRow("rounds to the total: kept") << "3" << "3.3333" << "10.00" << "3.0000";
        QTest::newRow("zero unit price keeps the quantity") << "4" << "0" << "12.50" << "4.0000";
        // 0.01 ÷ 999999 rounds to zero at four places, so the quantity 5 is kept.
        QTest::newRow("division gives zero: kept") << "5" << "999999" << "0.01" << "5.0000";
        // 1.23456 becomes 1.2346, and 1.2346 × 2 = 2.4692 rounds to 2.47, so it is kept.
        QTest::newRow("quantity rounded to four") << "1.23456" << "2" << "2.47" << "1.2346";
        QTest::newRow("quotient halves away from zero") << "1" << "3" << "1.00" << "0.3333";
        // 0.33335 rounds to 0.3334 before anything else. 10 × 0.3334 = 3.334 rounds to 3.33, which
        // is not 3.30, so 3.30 ÷ 0.3334 = 9.89802… gives 9.8980.
        QTest::newRow("unit price rounded first") << "10" << "0.33335" << "3.30" << "9.8980";
    }
    void quantity() {
        QFETCH(QString, quantity);
        QFETCH(QString, unit);
        QFETCH(QString, total);
        QFETCH(QString, expected);
        const Decimal result = returnQuantity(Decimal::fromText(quantity), Decimal::fromText(unit), Decimal::fromText(total));
        QCOMPARE(result.toString(), expected);
    }

    void cfop_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("items");
        // Items get only the first four digits: the point and surrounding blanks are dropped,
        // "5.2021" keeps 5202, and an empty CFOP stays empty.
        QTest::newRow("with a point") << "5.202" << "5202";
        QTest::newRow("digits") << "6202" << "6202";
        QTest::newRow("blanks around") << " 5202 " << "5202";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("longer") << "5.2021" << "5202";
    }
    void cfop() {
        QFETCH(QString, typed);
        QFETCH(QString, items);
        QCOMPARE(itemCfop(typed), items);
    }

    // ICMS and IPI on the item total when their rate is above zero; ICMS-ST only as a rate and a flag.
    void taxes_data() {
        QTest::addColumn<int>("icms");
        QTest::addColumn<int>("icmsSt");
        QTest::addColumn<int>("ipi");
        QTest::addColumn<QString>("expected");  // flag rate base value for ICMS | ST | IPI
        // 18% of the 100.00 base is 18.00. The base is the item total.
        QTest::newRow("ICMS 18 on 100.00") << 18 << 0 << 0 << "S 18.00 100.00 18.00|N 0.00 0.00 0.00|N 0.00 0.00 0.00";
        QTest::newRow("no tax") << 0 << 0 << 0 << "N 0.00 0.00 0.00|N 0.00 0.00 0.00|N 0.00 0.00 0.00";
        QTest::newRow("ST rate only") << 0 << 12 << 0 << "N 0.00 0.00 0.00|S 12.00 0.00 0.00|N 0.00 0.00 0.00";
        QTest::newRow("IPI 5") << 0 << 0 << 5 << "N 0.00 0.00 0.00|N 0.00 0.00 0.00|S 5.00 100.00 5.00";
    }
    void taxes() {
        QFETCH(int, icms);
        QFETCH(int, icmsSt);
        QFETCH(int, ipi);
        QFETCH(QString, expected);
        // Quantity 1, unit price 100 and total 100.00 (10000 with two decimals); the last three
        // values are the ICMS, ICMS-ST and IPI rates.
        EntryItem entry{QStringLiteral("X"), {}, {}, {}, {}, Decimal::fromInt(1), Decimal::fromInt(100), Decimal(10000, 2),
                        Decimal::fromInt(icms), Decimal::fromInt(icmsSt), Decimal::fromInt(ipi)};
        const ReturnItem item = makeReturnItem(entry, QStringLiteral("5202"), 1);
        QStringList taxes;
        for (const ItemTax& t : {item.icms, item.icmsSt, item.ipi})
            taxes << QStringList{t.flag, t.rate.toString(), t.base.toString(), t.value.toString()}.join(u' ');
        QCOMPARE(taxes.join(u'|'), expected);
    }

    void textCuts_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("expected");
        // The unit is cut to three characters, and a blank one becomes UN. The same call cuts the
        // 17-character code to its first 13.
        QTest::newRow("longer than three") << "CAIXA" << "CAI";
        QTest::newRow("blank") << "   " << "UN";
        QTest::newRow("kept") << "KG" << "KG";
    }
    void textCuts() {
        QFETCH(QString, unit);
        QFETCH(QString, expected);
        EntryItem entry;
        entry.unit = unit;
        entry.code = QStringLiteral("12345678901234567");
        const ReturnItem item = makeReturnItem(entry, {}, 1);
        QCOMPARE(item.unit, expected);
        QCOMPARE(item.code, QStringLiteral("1234567890123"));
    }

    // Every column of both tables once: 129 of the header, 76 of an item.
    void rowsNameEveryColumnOnce() {
        HeaderData header;
        const ColumnValues head = headerRow(header);
        const ColumnValues item = itemRow(ReturnItem{}, header, {}, {});
        // For each row the size of the set of upper-cased names must equal both the expected count
        // and the row's length, so no column is missing and none is repeated, even in another
        // case.
        for (const auto& [row, count] : {std::pair{&head, 129}, std::pair{&item, 76}}) {
            QSet<QString> names;
            for (const auto& column : *row) names.insert(column.first.toUpper());
            QCOMPARE(names.size(), count);
            QCOMPARE(row->size(), count);
        }
    }

    void entryLookup_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("supplier");
        QTest::newRow("found") << "000500" << "" << "00077";
        // A number shared by two suppliers reports the same failure as an unknown number, and does
        // not pick one of them.
        QTest::newRow("two suppliers with one number") << "000600" << kInvoiceNotFound << "";
        QTest::newRow("unknown number") << "000999" << kInvoiceNotFound << "";
        QTest::newRow("supplier is no customer") << "000700" << kSupplierNotCustomer << "";
    }
    void entryLookup() {
        QFETCH(QString, number);
        QFETCH(QString, failure);
        QFETCH(QString, supplier);
        ReturnFolder folder({});
        const EntryLookup lookup = lookUpEntryInvoice(*folder.connect(), number);
        QCOMPARE(lookup.failure, failure);
        QCOMPARE(lookup.supplierCode, supplier);
        // The CGC is only checked when the lookup succeeds.
        if (lookup.found()) QCOMPARE(lookup.cgc, ReturnFolder::kCgc);
    }

    void paymentLookup_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("kind");
        // The typed code is zero-padded to two digits before the lookup, and the padded code is
        // reported even when nothing is found.
        QTest::newRow("one digit") << "1" << "01" << true << "V";
        QTest::newRow("term") << "02" << "02" << true << "P";
        QTest::newRow("missing") << "7" << "07" << false << "";
    }
    void paymentLookup() {
        QFETCH(QString, typed);
        QFETCH(QString, code);
        QFETCH(bool, found);
        QFETCH(QString, kind);
        ReturnFolder folder({});
        const PaymentLookup lookup = lookUpPayment(*folder.connect(), typed);
        QCOMPARE(lookup.code, code);
        QCOMPARE(lookup.found, found);
        QCOMPARE(lookup.kind, kind);
    }

    void paymentNotANumber() {
        ReturnFolder folder({});
        // A code that is not a number throws kq::Error instead of reporting not found.
        QVERIFY_THROWS_EXCEPTION(kq::Error, lookUpPayment(*folder.connect(), QStringLiteral("A1")));
    }

    // The new numbers follow the largest stored invoice; an empty ARQ_SAI starts at 000001.
    void numbering_data() {
        QTest::addColumn<bool>("issued");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("dupli");
        // The largest stored number is 000041, whose DUPLI is 000007, which gives 000042 and
        // 000008.
        QTest::newRow("after 000041/000007") << true << "000042" << "000008";
        QTest::newRow("empty ARQ_SAI") << false << "000001" << "000001";
    }
    void numbering() {
        QFETCH(bool, issued);
        QFETCH(QString, number);
        QFETCH(QString, dupli);
        // One entry item, so the generation has something to write.
        ReturnFolder folder({ReturnFolder::item(QStringLiteral("        10001"), "1", "10", "10.00")}, issued);
        const ReturnResult result = generateReturnInvoice(*folder.connect(), request(), kNow);
        QCOMPARE(result.number, number);
        QCOMPARE(result.dupli, dupli);
        const QJsonObject header = lastRow(folder, QStringLiteral("ARQ_SAI.dbf"));
        QCOMPARE(cell(header, "NR_NF"), number);
        QCOMPARE(cell(header, "DUPLI"), dupli);
        // The new item row carries the same new number as the header.
        QCOMPARE(cell(lastRow(folder, QStringLiteral("ARQ_SAI1.dbf")), "NR_NF"), number);
    }

    // The header as the suite reads it back.
    void headerWritten() {
        // The two totals, 2.02 + 10.00 = 12.02, appear in CON2, TPRODU and VR_CONT. FIRMA is the
        // customer's name cut to 45 characters, and COD and COD1 keep the point of the typed CFOP.
        ReturnFolder folder({ReturnFolder::item(QStringLiteral("        10001"), "2", "1.005", "2.02"),
                             ReturnFolder::item(QStringLiteral("        10002"), "3", "3.3333", "10.00")});
        generateReturnInvoice(*folder.connect(), request(), kNow);
        const QJsonObject h = lastRow(folder, QStringLiteral("ARQ_SAI.dbf"));
        const QList<std::pair<const char*, QString>> expected{
            {"SERIE", "001"}, {"OBS", "P"}, {"SERVICO", "P"}, {"DTEMI", "2026-03-14"}, {"VENCI", "2026-03-14"},
            {"ESPE", "N.F."}, {"CODIGO", "00077"}, {"FIRMA", "DISTRIBUIDORA DE ALIMENTOS SERRA AZUL COMERCI"},
            {"UF", "MG"}, {"CGC1", ReturnFolder::kCgc}, {"TBAND", "00"}, {"MODELO", "55"}, {"COMU", "1"},
            {"HORAS", "09:05"}, {"COD", "5.202"}, {"COD1", "5.202"}, {"FIRMA3", "O PROPRIO"}, {"TIPAG", "02"},
            {"CONDPA", "PRAZO 30 DIAS"}, {"CON", "1"}, {"CON2", "12.02"}, {"TPRODU", "12.02"}, {"VR_CONT", "12.02"},
            {"BRUTO", "0"}, {"FRETE", "1"}, {"FILER1", "1.50"}, {"ENTRE1", "REFERENTE A NF.: 000500"}, {"PROTO", ""}};
        for (const auto& [column, value] : expected) QCOMPARE(cell(h, column), value);
    }

    // The items as the suite reads them back: quantity rule, taxes, CFOP digits, products' PIS and COFINS.
    void itemsWritten_data() {
        QTest::addColumn<QList<kq::demo::Row>>("entries");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("expected");  // one item per "|", columns by ";"
        using kq::demo::Row;
        const QStringList sums{"QTD", "UNITARIO", "VR_NFE", "TOTAL"};
        // The quantities 2.0100 and 3.0000 read back as 2.01 and 3, and VR_NFE repeats the unit
        // price.
        QTest::newRow("quantity 2.0100 and 3.0000")
            << QList<Row>{ReturnFolder::item(QStringLiteral("        10001"), "2", "1.005", "2.02"),
                          ReturnFolder::item(QStringLiteral("        10002"), "3", "3.3333", "10.00")}
            << sums << "2.01;1.005;1.005;2.02|3;3.3333;3.3333;10";
        // The first item has ICMS 18 and IPI 5 on a total of 100, so both get S with base 100. The
        // second has only an ST rate of 12, so TR and MODBST are S with no base or value.
        QTest::newRow("ICMS 18 on 100.00")
            << QList<Row>{ReturnFolder::item(QStringLiteral("        10001"), "1", "100", "100.00", 18, 0, 5),
                          ReturnFolder::item(QStringLiteral("        10002"), "1", "100", "100.00", 0, 12, 0)}
            << QStringList{"ALIQIC", "ICM", "BAICM", "MODBC", "ALIQST", "TR", "MODBST", "ALIQIP", "IPI", "BAIPI", "CALC_IPI"}
            << "18;18;100;S;0;N;N;5;5;100;S|0;0;0;N;12;S;S;0;0;0;N";
        // Product 99999 is not in ITENS, so its CSTPIS and CSTCOF stay blank while the constant
        // columns are still filled. SEQ follows entry order from 1, and CODIG comes back without
        // its leading blanks.
        QTest::newRow("CFOP with a point, missing product")
            << QList<Row>{ReturnFolder::item(QStringLiteral("        10001"), "1", "1", "1.00"),
                          ReturnFolder::item(QStringLiteral("        99999"), "1", "1", "1.00")}
            << QStringList{"SEQ", "CODIG", "CFOP", "CSTPIS", "CSTCOF", "CSTS", "ALPIS", "ALCOF", "ESPE", "MODELO", "UNI"}
            << "1;10001;5202;01;02;102;1.65;7.6;N.F.;55;CX|2;99999;5202;;;102;1.65;7.6;N.F.;55;CX";
    }
    void itemsWritten() {
        QFETCH(QList<kq::demo::Row>, entries);
        QFETCH(QStringList, columns);
        QFETCH(QString, expected);
        ReturnFolder folder(entries);
        const ReturnResult result = generateReturnInvoice(*folder.connect(), request(), kNow);
        QCOMPARE(result.itemCodes.size(), entries.size());
        QStringList items;
        for (const auto& value : readBack(folder, QStringLiteral("ARQ_SAI1.dbf"))) {
            const QJsonObject row = value.toObject();
            // ARQ_SAI1 already holds 000041's item, so only rows of the new number are compared.
            if (cell(row, "NR_NF") != result.number) continue;
            QStringList cells;
            for (const QString& column : columns) cells << cell(row, qPrintable(column));
            items << cells.join(u';');
        }
        QCOMPARE(items.join(u'|'), expected);
    }

    // An entry invoice with no items gives itemsFound false and leaves both exit tables
    // byte-equal.
    void entryWithoutItems() {
        ReturnFolder folder({});
        const auto before = folder.writtenFiles();
        const ReturnResult result = generateReturnInvoice(*folder.connect(), request(), kNow);
        QVERIFY(!result.itemsFound);
        QCOMPARE(folder.writtenFiles(), before);
    }

    // What stops a generation leaves nothing the suite can see. A stop before the first write leaves both
    // tables byte-equal; rows appended and then rolled back stay as records marked deleted (the DBF layer
    // never shortens a file another program may be reading), and every other byte is as before.
    void failureLeavesNothing_data() {
        QTest::addColumn<QString>("exitItemsLayout");
        QTest::addColumn<QList<kq::demo::Row>>("entries");
        QTest::addColumn<bool>("orphanItems");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("appended");
        using kq::demo::Row;
        // The second item's ICMS value (1800.00) does not fit a narrow ICM column: the first item was written.
        QString narrow = ReturnFolder::exitItemsLayout();
        // Narrows ICM from 14 to 6 characters with two decimals. The first item's 1.80 fits, but
        // the second's 1800.00 does not.
        narrow.replace(QStringLiteral("ICM N14.2"), QStringLiteral("ICM N6.2"));
        // appended true means both tables grew before the stop, so the header is appended before
        // the items and both appends must be rolled back.
        QTest::newRow("an item fails in the middle")
            << narrow
            << QList<Row>{ReturnFolder::item(QStringLiteral("        10001"), "1", "10", "10.00", 18),
                          ReturnFolder::item(QStringLiteral("        10002"), "1", "10000", "10000.00", 18),
                          ReturnFolder::item(QStringLiteral("        10001"), "1", "10", "10.00", 18)}
            << false << kErrorPrefix << true;
        // The total of the header (CON2, TPRODU, VR_CONT) does not fit its column: no item is written.
        QTest::newRow("the header fails")
            << QString()
            << QList<Row>{ReturnFolder::item(QStringLiteral("        10001"), "1", "1", "99999999999.99"),
                          ReturnFolder::item(QStringLiteral("        10002"), "1", "1", "99999999999.99")}
            << false << kErrorPrefix << false;
        // The next number would be 000042, which already has an orphan item. The generation
        // refuses, and the message names the number.
        QTest::newRow("items of the new number already exist")
            << QString() << QList<Row>{ReturnFolder::item(QStringLiteral("        10001"), "1", "10", "10.00")} << true
            << "ARQ_SAI1 já tem itens da nota 000042" << false;
    }
    void failureLeavesNothing() {
        QFETCH(QString, exitItemsLayout);
        QFETCH(QList<kq::demo::Row>, entries);
        QFETCH(bool, orphanItems);
        QFETCH(QString, message);
        QFETCH(bool, appended);
        ReturnFolder folder(entries, true, exitItemsLayout);
        // The orphan is inserted through its own connection before the snapshot, so it counts as
        // part of the state before.
        if (orphanItems)
            folder.connect()->execute(QStringLiteral("INSERT INTO ARQ_SAI1 (NR_NF, SEQ) VALUES ('000042', 1)"), {});
        const auto before = folder.writtenFiles();
        auto connection = folder.connect();
        try {
            generateReturnInvoice(*connection, request(), kNow);
            QFAIL("the generation did not stop");
        } catch (const kq::Error& e) {
            // Every stop must start with the row's message and say, in any case, that nothing was
            // recorded.
            QVERIFY2(e.message().startsWith(message) &&
                         e.message().contains(QStringLiteral("nada foi gravado"), Qt::CaseInsensitive),
                     qPrintable(e.message()));
        }
        // The stopped generation must not leave its connection inside a transaction.
        QVERIFY(!connection->inTransaction());
        connection->close();
        const auto after = folder.writtenFiles();
        if (!appended) {
            QCOMPARE(after, before);
            return;
        }
        // Each file must have grown, and the only differences allowed are deleted appended records
        // and the header's count and date.
        for (const QString& file : before.keys()) {
            QVERIFY2(after[file].size() > before[file].size(), qPrintable(file + u": nothing was appended before the stop"));
            const QString changed = kq::test::changedBesidesDeletedAppends(before[file], after[file]);
            QVERIFY2(changed.isEmpty(), qPrintable(file + u": " + changed));
        }
        // The live rows still read back as the fixture's, in stored order, so readers skip the
        // deleted appends.
        QCOMPARE(kq::test::column(readBack(folder, QStringLiteral("ARQ_SAI.dbf")), QStringLiteral("NR_NF")),
                 QStringLiteral("000040|000041|000039"));
        QCOMPARE(kq::test::column(readBack(folder, QStringLiteral("ARQ_SAI1.dbf")), QStringLiteral("NR_NF")),
                 QStringLiteral("000041"));
    }

    // Another program appending to ARQ_SAI past the wait: a clear error and nothing written.
    void appendLockHeldPastTheWait() {
        ReturnFolder folder({ReturnFolder::item(QStringLiteral("        10001"), "1", "10", "10.00")});
        const auto before = folder.writtenFiles();
        // The holder keeps ARQ_SAI reserved for append inside a transaction that stays open, and
        // the second connection is given 300 as its wait.
        auto holder = folder.connect();
        holder->beginTransaction();
        holder->reserveForAppend(QStringLiteral("ARQ_SAI"));
        auto connection = folder.connect(300);
        try {
            generateReturnInvoice(*connection, request(), kNow);
            QFAIL("the generation did not stop");
        } catch (const kq::Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("ARQ_SAI")) && e.message().contains(QStringLiteral("bloqueado")) &&
                         e.message().contains(QStringLiteral("nada foi gravado")),
                     qPrintable(e.message()));
        }
        // Rolling back releases the reservation, and neither table may have changed.
        holder->rollback();
        QCOMPARE(folder.writtenFiles(), before);
    }

    // Another program that appends an invoice while holding the lock: the generation waits for it and takes
    // the number after that invoice.
    void appendLockWaitedFor() {
        ReturnFolder folder({ReturnFolder::item(QStringLiteral("        10001"), "1", "10", "10.00")});
        // Fulfilled only once the other thread holds the reservation, so the generation starts
        // while ARQ_SAI is locked and has to wait.
        std::promise<void> locked;
        std::thread other([&] {
            auto holder = folder.connect();
            holder->beginTransaction();
            holder->reserveForAppend(QStringLiteral("ARQ_SAI"));
            locked.set_value();
            // The holder appends 000042/000008 and keeps the lock for 300 ms before committing, so
            // the generation must see that committed row.
            holder->execute(QStringLiteral("INSERT INTO ARQ_SAI (NR_NF, DUPLI) VALUES ('000042', '000008')"), {});
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            holder->commit();
        });
        locked.get_future().wait();
        ReturnResult result;
        try {
            result = generateReturnInvoice(*folder.connect(), request(), kNow);
        } catch (...) {
            other.join();
            throw;
        }
        other.join();
        // The numbers follow the committed 000042/000008 instead of the fixture's 000041/000007.
        QCOMPARE(result.number, QStringLiteral("000043"));
        QCOMPARE(result.dupli, QStringLiteral("000009"));
    }
};

// No window is used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestReturnInvoice)
#include "tst_returninvoice.moc"

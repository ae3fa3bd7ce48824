/*
 * Tests the run that inserts FILANCA movements for invoice items that lack one, on a fresh folder
 * for each test. `writeInvoices` builds the item, header and movement tables.
 * `regenerateMovements` is then called with an invoice kind and an optional start date, and
 * FILANCA is read back with python3-dbfread. The tests cover which items count as already having a
 * movement, how new keys continue from the highest key in the table, the values of each column, a
 * stop partway through, and keys taken by another connection while the run is going. A test is
 * skipped when python3-dbfread reports an error reading the file.
 */
#include "MaintenanceFixture.h"

#include "base/Error.h"
#include "demo/DemoStockLayouts.h"
#include "maintenance/MovementRegeneration.h"

#include <QTest>

using kq::demo::Row;
using kq::maintenance::InvoiceKind;
using kq::test::column;
using kq::test::MaintenanceFolder;
namespace stock = kq::demo::stock;

namespace {

// The quantity 21235 at scale 4 is 2.1235, the unit price is 1.5 and the total is 3.19. Passing an
// invalid date leaves DTEN out, so the run must fall back to the header's date.
Row item(const char* invoice, const char* code, const QDate& date = QDate(2021, 3, 10)) {
    Row row{{QStringLiteral("NR_NF"), invoice},  {QStringLiteral("CODIG"), code},
            {QStringLiteral("DESCR"), QString(QStringLiteral("ITEM ") + QString::fromLatin1(code))},
            {QStringLiteral("QTD"), kq::Decimal(21235, 4)}, {QStringLiteral("UNITARIO"), kq::Decimal(15, 1)},
            {QStringLiteral("TOTAL"), kq::Decimal(319, 2)}, {QStringLiteral("UNI"), "UN"},
            {QStringLiteral("CFOP"), "5102"}, {QStringLiteral("CST"), "000"}};
    if (date.isValid()) row.insert(QStringLiteral("DTEN"), date);
    return row;
}

Row movement(const char* invoice, const char* code, const char* operation, const char* key) {
    return {{QStringLiteral("NRNF"), invoice}, {QStringLiteral("CODIG"), code}, {QStringLiteral("OPERA"), operation},
            {QStringLiteral("CHAV"), key}};
}

// Passing an invalid date leaves DTENT out. An item with no date whose header also has none cannot
// be dated.
Row header(const char* invoice, const QString& firm, const QDate& date = QDate(2020, 1, 2)) {
    Row row{{QStringLiteral("NR_NF"), invoice}, {QStringLiteral("CODIGO"), "00042"}, {QStringLiteral("FIRMA"), firm},
            {QStringLiteral("CGC1"), "12.345.678/0001-90"}};
    if (date.isValid()) row.insert(QStringLiteral("DTENT"), date);
    return row;
}

// The same headers go to both arq_ent and arq_sai, so entry and exit runs see the same supplier
// and date.
void writeInvoices(MaintenanceFolder& folder, const QList<Row>& entries, const QList<Row>& exits,
                   const QList<Row>& movements, const QList<Row>& headers = {}) {
    folder.write(QStringLiteral("ARQ_ENT1"), stock::invoiceItems(), entries);
    folder.write(QStringLiteral("ARQ_SAI1"), stock::invoiceItems(), exits);
    folder.write(QStringLiteral("arq_ent"), stock::invoiceHeaders(), headers);
    folder.write(QStringLiteral("arq_sai"), stock::invoiceHeaders(), headers);
    folder.write(QStringLiteral("FILANCA"), stock::movements(), movements);
}

}  // namespace

class TestMaintenanceFilanca : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Which items get a movement and the keys they take.
    void missingMovementsInserted_data() {
        QTest::addColumn<QList<Row>>("movements");
        QTest::addColumn<bool>("exits");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QString>("keys");   // of the whole table after the run
        QTest::addColumn<QString>("codes");  // likewise
        const QList<Row> none;
        // Keys are 7 digits with leading zeros and go on from the highest key in the table. An
        // empty table starts at 0000001.
        QTest::newRow("empty table starts at 1") << none << false << QDate() << "0000001|0000002|0000003" << "A|B|A";
        QTest::newRow("after key 99") << QList<Row>{movement("1", "X", "E", "0000099")} << false << QDate()
                                      << "0000099|0000100|0000101|0000102" << "X|A|B|A";
        // The 1/A entry movement already exists, so only 1/B and 2/A get movements, with keys
        // 0000008 and 0000009.
        QTest::newRow("present per invoice and product")
            << QList<Row>{movement("1", "A", "E", "0000007")} << false << QDate() << "0000007|0000008|0000009" << "A|B|A";
        // Only a movement with the same operation counts, so the exit movement for 1/A leaves all
        // three entry items missing.
        QTest::newRow("an exit's movement is no entry's")
            << QList<Row>{movement("1", "A", "S", "0000007")} << false << QDate()
            << "0000007|0000008|0000009|0000010" << "A|A|B|A";
        QTest::newRow("an entry's movement is no exit's")
            << QList<Row>{movement("1", "A", "E", "0000007")} << true << QDate() << "0000007|0000008|0000009" << "A|A|B";
        // Invoice 2's item is dated 2021-02-28, which is before 2021-03-01, so only the two items
        // of invoice 1 are written.
        QTest::newRow("items before the date not examined") << none << false << QDate(2021, 3, 1) << "0000001|0000002"
                                                            << "A|B";
    }
    void missingMovementsInserted() {
        QFETCH(QList<Row>, movements);
        QFETCH(bool, exits);
        QFETCH(QDate, from);
        QFETCH(QString, keys);
        QFETCH(QString, codes);
        MaintenanceFolder folder;
        const QList<Row> items{item("1", "A"), item("1", "B"), item("2", "A", QDate(2021, 2, 28))};
        // Entries are 1/A, 1/B and 2/A, and exits are 1/A and 1/B, all dated 2021-03-10 unless
        // shown otherwise.
        writeInvoices(folder, items, QList<Row>{item("1", "A"), item("1", "B")}, movements);
        const InvoiceKind kind = exits ? InvoiceKind::Exits : InvoiceKind::Entries;
        const auto connection = folder.connect();
        kq::maintenance::regenerateMovements(*connection, kind, from);
        // A second run over the same data must find nothing missing. This shows that the rows of
        // the first run count as present.
        const auto again = kq::maintenance::regenerateMovements(*connection, kind, from);
        QCOMPARE(again.written, 0);
        QString error;
        const QJsonArray rows = folder.dbfread(QStringLiteral("FILANCA.dbf"), &error);
        if (!error.isEmpty()) QSKIP(qPrintable(error));
        QCOMPARE(column(rows, QStringLiteral("CHAV")), keys);
        QCOMPARE(column(rows, QStringLiteral("CODIG")), codes);
    }

    // The 28 columns of a new movement: cuts, the header's supplier, the date falling back to the header's.
    void movementColumns() {
        MaintenanceFolder folder;
        // The item has no date, so the movement takes the header's 2020-01-02.
        Row long1 = item("1", "A", {});
        long1.insert(QStringLiteral("DESCR"), QString(60, u'D'));
        writeInvoices(folder, {long1}, {}, {}, {header("1", QString(45, u'F'), QDate(2020, 1, 2))});
        kq::maintenance::regenerateMovements(*folder.connect(), InvoiceKind::Entries, {});
        QString error;
        const QJsonArray rows = folder.dbfread(QStringLiteral("FILANCA.dbf"), &error);
        if (!error.isEmpty()) QSKIP(qPrintable(error));
        QCOMPARE(rows.size(), 1);
        const QJsonObject r = rows[0].toObject();
        const QList<std::pair<QString, QVariant>> expected{
            {"NRNF", "1"},       {"MODELO", "55"},          {"DATA", "2020-01-02"}, {"OPERA", "E"},
            {"CODIG", "A"},      {"DESCR", QString(60, u'D')}, {"QUANT", 2.1235},     {"UNITA", 1.5},
            {"UNI", "UN"},       {"TOTAL", 3.19},           {"CHAV", "0000001"},    {"CODFOR", "00042"},
            {"NOMFOR", QString(42, u'F')}, {"CGC", "12.345.678/0001-90"}, {"VENDA", 1.5}, {"CFOP", "5102"},
            {"CODIC", "0"},      {"CST", "000"},            {"SERIE", ""},          {"CUSTO", 0.0}};
        // Compared as strings, so dates, decimals and text are checked in the one form
        // python3-dbfread's JSON gives them.
        for (const auto& [name, value] : expected) QCOMPARE(r.value(name).toVariant().toString(), value.toString());
    }

    // An item without a date whose invoice has none stops the run; the rows before it stay and a new run
    // goes on from there.
    void undatedItemStopsKeepingEarlierRows() {
        MaintenanceFolder folder;
        // Item 2 has no date and neither does its header. Item 3, after it, must not be reached.
        writeInvoices(folder, {item("1", "A"), item("2", "B", {}), item("3", "C")}, {}, {},
                      {header("2", QStringLiteral("SEM DATA"), {})});
        try {
            kq::maintenance::regenerateMovements(*folder.connect(), InvoiceKind::Entries, {});
            QFAIL("an undated movement was written");
        } catch (const kq::Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("NOTA 2")), qPrintable(e.message()));
        }
        QString error;
        const QJsonArray rows = folder.dbfread(QStringLiteral("FILANCA.dbf"), &error);
        if (!error.isEmpty()) QSKIP(qPrintable(error));
        // Only A, written before the failing item, is in the table. C was never written.
        QCOMPARE(column(rows, QStringLiteral("CODIG")), QStringLiteral("A"));
    }

    // Another program appends a movement with the next key during the run: the run takes the one after.
    void keyTakenMeanwhileIsNotReused() {
        MaintenanceFolder folder;
        writeInvoices(folder, {item("1", "A"), item("1", "B")}, {}, {});
        const auto suite = folder.connect();
        const auto connection = folder.connect();
        // The callback is called after each item with the count done so far. After the first item,
        // the other connection takes key 0000002.
        kq::maintenance::regenerateMovements(*connection, InvoiceKind::Entries, {}, [&](int done, int) {
            if (done != 1) return;
            kq::sql::Params p;
            p.set(QStringLiteral("K"), QStringLiteral("0000002"));
            suite->execute(QStringLiteral("INSERT INTO FILANCA (NRNF, CODIG, OPERA, CHAV) VALUES ('9', 'Z', 'S', :K)"), p);
        });
        QString error;
        const QJsonArray rows = folder.dbfread(QStringLiteral("FILANCA.dbf"), &error);
        if (!error.isEmpty()) QSKIP(qPrintable(error));
        // The run's second row gets 0000003. The next key is read again for each insert rather
        // than counted on from the first.
        QCOMPARE(column(rows, QStringLiteral("CHAV")), QStringLiteral("0000001|0000002|0000003"));
    }
};

QTEST_GUILESS_MAIN(TestMaintenanceFilanca)
#include "tst_maintenance_filanca.moc"

// The countries and cost sheet imports on real DBF tables of the suite's layout, read back with
// python3-dbfread; the cost rows' values; the operation numbers of two writers at once.
#include "DbfFixtures.h"

#include "dbf/FolderConnection.h"
#include "demo/DemoStockLayouts.h"
#include "demo/DemoTableWriter.h"
#include "sheets/Grid.h"
#include "xml/SheetImport.h"
#include "xml/SheetImportRows.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

using kq::sheets::Grid;
using namespace kq::xml;

namespace {

// Fixed "today" so the DLANC values are predictable (2024-04-10).
const QDate kToday(2024, 4, 10);

// Widens every row to the longest row with empty strings; e.g. an empty row {} among rows of 13
// becomes 13 empty cells.
Grid gridOf(const QList<QStringList>& rows) {
    Grid grid;
    for (const QStringList& row : rows) grid.columnCount = qMax(grid.columnCount, int(row.size()));
    grid.rows = rows;
    for (QStringList& row : grid.rows) row.resize(grid.columnCount);
    return grid;
}

// A cost sheet row, columns A to M; F and G unused.
QStringList costRow(const QString& supplier, const QString& date, const QString& note, const QString& product,
                    const QString& quantity, const QString& freight, const QString& expenses, const QString& unit,
                    const QString& total, const QString& average, const QString& unitCost) {
    // Indexes 5 and 6 (F, G) stay empty, so freight is index 7, expenses 8, unit 9, total 10,
    // average 11 and unit cost 12.
    return {supplier, date, note, product, quantity, QString(), QString(), freight, expenses, unit, total, average, unitCost};
}

// Quantity 2, freight and expenses empty, unit 1,5, total 3, average and unit cost 1,5.
QStringList plainCostRow(int supplier, const QString& note) {
    return costRow(QString::number(supplier), QStringLiteral("05/03/2024"), note, QStringLiteral("123"), QStringLiteral("2"),
                   QString(), QString(), QStringLiteral("1,5"), QStringLiteral("3"), QStringLiteral("1,5"), QStringLiteral("1,5"));
}

// Heading row in the same column layout; the imports never save it.
const QStringList kCostHeading = costRow(QStringLiteral("FORN"), QStringLiteral("DATA"), QStringLiteral("NOTA"),
                                         QStringLiteral("PRODUTO"), QStringLiteral("QTDE"), QStringLiteral("FRETE"),
                                         QStringLiteral("DESP"), QStringLiteral("UNIT"), QStringLiteral("TOTAL"),
                                         QStringLiteral("MEDIO"), QStringLiteral("CUSTO"));

// The records of a table as python3-dbfread reads them: one JSON object a record.
QList<QJsonObject> dbfreadRecords(const QString& path) {
    // Dates come back as ISO strings and decimals as strings; output that is empty or not JSON
    // yields an empty list.
    QString error;
    const QByteArray json = kq::test::runPython(QStringLiteral(R"(
import sys, json, datetime, decimal
import dbfread
def plain(v):
    if isinstance(v, (datetime.date, datetime.datetime)): return v.isoformat()
    if isinstance(v, decimal.Decimal): return str(v)
    return v
print(json.dumps([{k: plain(v) for k, v in r.items()} for r in dbfread.DBF(sys.argv[1], encoding='cp1252')]))
)"),
                                                {path}, &error);
    QList<QJsonObject> records;
    for (const auto& record : QJsonDocument::fromJson(json).array()) records << record.toObject();
    return records;
}

}  // namespace

// Each test gets a fresh folder with empty PAISES and PLNCUSTO tables and an open connection on
// it.
class TestSheetImport : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<kq::dbf::FolderConnection> connection_;

    QString tablePath(const QString& table) const { return QDir(folder_->path()).filePath(table + QStringLiteral(".dbf")); }

    // If a non-empty table reads back as no records, a bare dbfread import is run again only to
    // print its error as a warning; the empty list is still returned.
    QList<QJsonObject> records(const QString& table) {
        const QList<QJsonObject> found = dbfreadRecords(tablePath(table));
        if (found.isEmpty() && QFileInfo(tablePath(table)).size() > 0) {
            QString error;
            if (kq::test::runPython(QStringLiteral("import dbfread"), {}, &error).isEmpty() && !error.isEmpty())
                qWarning("dbfread: %s", qPrintable(error));
        }
        return found;
    }

    // V_OPER of every PLNCUSTO record, in the order dbfread returns them.
    QList<int> operations() {
        QList<int> numbers;
        for (const QJsonObject& r : records(QStringLiteral("PLNCUSTO"))) numbers << r.value(QStringLiteral("V_OPER")).toInt();
        return numbers;
    }

private Q_SLOTS:
    // The tables are written before the connection opens on the folder; a test is skipped when
    // Python cannot import dbfread.
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        kq::demo::TableWriter(folder_->path(), QStringLiteral("PAISES"), kq::demo::stock::countries()).write();
        kq::demo::TableWriter(folder_->path(), QStringLiteral("PLNCUSTO"), kq::demo::stock::costs()).write();
        connection_ = std::make_unique<kq::dbf::FolderConnection>(kq::dbf::FolderConnection::connectionString(folder_->path()));
        connection_->open();
        QString error;
        if (kq::test::runPython(QStringLiteral("import dbfread; print(1)"), {}, &error).isEmpty())
            QSKIP("python3-dbfread is not installed");
    }
    // The connection is released before the temporary folder that holds its tables is deleted.
    void cleanup() {
        connection_.reset();
        folder_.reset();
    }

    void countries_data() {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QStringList>("written");  // "CPAIS|NPAIS"
        // Row 0 counts as heading whatever it says, and nothing is saved from it.
        QTest::newRow("heading never saved") << QList<QStringList>{{"CODIGO", "NOME"}, {"1058", "BRASIL"}}
                                             << QStringList{"1058|BRASIL"};
        // A row with an empty name is passed over without stopping, and the rows after it still go
        // in.
        QTest::newRow("empty name passed over") << QList<QStringList>{{"C", "N"}, {"0132", "AFEGANISTAO"}, {"9999", ""}, {"0175", "ALBANIA"}}
                                                << QStringList{"0132|AFEGANISTAO", "0175|ALBANIA"};
        QTest::newRow("empty code written") << QList<QStringList>{{"C", "N"}, {"", "SEM CODIGO"}} << QStringList{"|SEM CODIGO"};
        // A heading alone writes nothing, so written is 0 and the table stays empty.
        QTest::newRow("only a heading") << QList<QStringList>{{"C", "N"}} << QStringList{};
    }
    void countries() {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QStringList, written);
        const SheetImportResult result = importCountries(*connection_, gridOf(rows));
        QVERIFY(!result.stopped);
        // The written count must equal the records dbfread finds, compared in order as
        // "CPAIS|NPAIS".
        QCOMPARE(result.written, written.size());
        QStringList found;
        for (const QJsonObject& r : records(QStringLiteral("PAISES")))
            found << r.value(QStringLiteral("CPAIS")).toString().trimmed() + QLatin1Char('|') +
                         r.value(QStringLiteral("NPAIS")).toString().trimmed();
        QCOMPARE(found, written);
    }

    // The accented name also checks the cp1252 round trip, and the last record must be the 250th
    // row.
    void twoHundredFiftyCountries() {
        QList<QStringList> rows{{"CODIGO", "NOME"}};
        for (int i = 1; i <= 250; ++i) rows << QStringList{QString::number(i), QStringLiteral("PAÍS %1").arg(i)};
        QCOMPARE(importCountries(*connection_, gridOf(rows)).written, 250);
        const QList<QJsonObject> found = records(QStringLiteral("PAISES"));
        QCOMPARE(found.size(), 250);
        QCOMPARE(found.last().value(QStringLiteral("NPAIS")).toString().trimmed(), QStringLiteral("PAÍS 250"));
    }

    // One cost row's values as they go to the table.
    void costValues_data() {
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        // The note carries spaces on both sides to show they are trimmed.
        const QStringList plain = plainCostRow(7, QStringLiteral(" 1001 "));
        // Copies the plain row with one cell replaced, by index from 0 for column A.
        auto with = [&](int column, const QString& text) {
            QStringList row = plain;
            row[column] = text;
            return row;
        };
        QTest::newRow("note trimmed") << plain << "NOTA" << "1001";
        QTest::newRow("today") << plain << "DLANC" << "2024-04-10";
        QTest::newRow("entry date") << plain << "DT_ENT" << "2024-03-05";
        QTest::newRow("supplier code") << plain << "COD_FOR" << "7";
        // Product codes are padded on the left with spaces to 13 characters: "123" gains 10
        // spaces.
        QTest::newRow("short code padded to 13") << plain << "COD_PROD" << "          123";
        QTest::newRow("code trimmed before padding") << with(3, QStringLiteral("  45 ")) << "COD_PROD" << "           45";
        QTest::newRow("code of 13 characters") << with(3, QStringLiteral("7891234567890")) << "COD_PROD" << "7891234567890";
        QTest::newRow("longer code not padded") << with(3, QStringLiteral("78912345678901")) << "COD_PROD" << "78912345678901";
        // Values round to two decimals with the half going away from zero: 2,346 and 2,345 both
        // give 2.35, and 1,005 gives 1.01.
        QTest::newRow("unit value rounded") << with(9, QStringLiteral("2,346")) << "VRUNIT" << "2.35";
        QTest::newRow("half rounded away from zero") << with(9, QStringLiteral("2,345")) << "VRUNIT" << "2.35";
        QTest::newRow("quantity rounded") << with(4, QStringLiteral("1,005")) << "QTDE_ENT" << "1.01";
        QTest::newRow("empty freight is zero") << plain << "FR_VALOR" << "0";
        // A point is passed over as grouping, so "1.000,50" becomes 1000.50 and "1.234" becomes
        // 1234.
        QTest::newRow("freight grouping ignored") << with(7, QStringLiteral("1.000,50")) << "FR_VALOR" << "1000.50";
        QTest::newRow("expenses grouping ignored") << with(8, QStringLiteral("1.234")) << "VLR_DESP" << "1234";
        QTest::newRow("total cost from K") << with(10, QStringLiteral("10,004")) << "CUSTO_T" << "10.00";
        QTest::newRow("average cost from L") << with(11, QStringLiteral("11,119")) << "CUSTO_M" << "11.12";
        QTest::newRow("unit cost from M") << with(12, QStringLiteral("12,5")) << "CUSTO_U" << "12.50";
        QTest::newRow("zero fields") << plain << "IPI_VLR" << "0";
    }
    void costValues() {
        QFETCH(QStringList, row);
        QFETCH(QString, field);
        QFETCH(QString, value);
        // Row 1 is the first row after the heading. Dates are compared in ISO form and all other
        // values by their text.
        const kq::sql::Params values = kq::xml::costValues(gridOf({kCostHeading, row}), 1, kToday);
        const kq::sql::Value v = values.value(field);
        const QString text = v.holds<QDate>() ? v.get<QDate>().toString(Qt::ISODate) : v.toText();
        QCOMPARE(text, value);
    }

    // Cells that cannot be read: a supplier code refuses its row, a date or a number ends the saving.
    void costCellErrors_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("endsSaving");
        // Only the supplier column refuses just its row; every other bad cell stops the saving.
        QTest::newRow("supplier not a number") << 0 << "FORN" << false;
        QTest::newRow("date not a date") << 1 << "31/02/2024" << true;
        QTest::newRow("quantity empty") << 4 << "" << true;
        // Unlike 1.234 in the expenses column, 2.5 in the unit column stops the saving.
        QTest::newRow("unit value with a point") << 9 << "2.5" << true;
        QTest::newRow("total not a number") << 10 << "abc" << true;
        QTest::newRow("freight not a number") << 7 << "R$ 5" << true;
    }
    void costCellErrors() {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(bool, endsSaving);
        QStringList bad = plainCostRow(2, QStringLiteral("B"));
        bad[column] = text;
        const Grid grid = gridOf({kCostHeading, plainCostRow(1, QStringLiteral("A")), bad, plainCostRow(3, QStringLiteral("C"))});
        QStringList reports;
        SheetImportHooks hooks;
        // Records each reported row as index, + or - for written, and the first six characters of
        // its text.
        hooks.row = [&](const SheetRowReport& r) { reports << QString::number(r.gridRow) + (r.written ? "+" : "-") + r.text.left(6); };
        const SheetImportResult result = importCosts(*connection_, grid, kToday, hooks);
        QCOMPARE(result.stopped, endsSaving);
        if (endsSaving) {
            // The row saved before the stop keeps operation 1, and nothing after it is saved.
            QCOMPARE(operations(), (QList<int>{1}));  // the row before stays
            // The column letter comes from its index, e.g. 7 gives H for freight.
            QVERIFY2(result.stopMessage.contains(QStringLiteral("linha 3, coluna %1").arg(QChar(u'A' + column))),
                     qPrintable(result.stopMessage));
        } else {
            // The refused row uses no number, so row C gets operation 2.
            QCOMPARE(operations(), (QList<int>{1, 2}));  // the row after still saved, numbers without a gap
            // The second report is grid row 2, not written, with text starting "Erro: ".
            QCOMPARE(reports.at(1), QStringLiteral("2-Erro: "));
        }
    }

    void costsReadBack() {
        // The empty row between the cost rows is passed over, so only three of the four data rows
        // are written.
        const Grid grid = gridOf({kCostHeading,
                                  costRow("15", "05/03/2024", " 4711 ", "123", "2,5", "", "1.234", "2,346", "5,87", "2,344", "2,35"),
                                  plainCostRow(16, "4712"), {}, plainCostRow(17, "4713")});
        const SheetImportResult result = importCosts(*connection_, grid, kToday);
        QCOMPARE(result.written, 3);
        const QList<QJsonObject> found = records(QStringLiteral("PLNCUSTO"));
        QCOMPARE(found.size(), 3);
        const QJsonObject first = found.first();
        QCOMPARE(first.value("NOTA").toString().trimmed(), QStringLiteral("4711"));
        QCOMPARE(first.value("COD_PROD").toString(), QStringLiteral("          123"));
        QCOMPARE(first.value("COD_FOR").toInt(), 15);
        QCOMPARE(first.value("DT_ENT").toString(), QStringLiteral("2024-03-05"));
        QCOMPARE(first.value("DLANC").toString(), QStringLiteral("2024-04-10"));
        // 2,346 rounds to 2.35 and 2,344 to 2.34; the empty freight reads back as 0.
        QCOMPARE(first.value("VRUNIT").toDouble(), 2.35);
        QCOMPARE(first.value("QTDE_ENT").toDouble(), 2.50);
        QCOMPARE(first.value("FR_VALOR").toDouble(), 0.00);
        QCOMPARE(first.value("VLR_DESP").toDouble(), 1234.00);
        QCOMPARE(first.value("CUSTO_T").toDouble(), 5.87);
        QCOMPARE(first.value("CUSTO_M").toDouble(), 2.34);
        QCOMPARE(first.value("CUSTO_U").toDouble(), 2.35);
        QCOMPARE(operations(), (QList<int>{1, 2, 3}));
    }

    void operationsFollowTheLargest() {
        // Records put in beforehand with operations 41 and 7 are kept, and new numbers follow the
        // largest, giving 42 and 43.
        connection_->execute(QStringLiteral("INSERT INTO PLNCUSTO (NOTA, V_OPER) VALUES ('X', 41)"), {});
        connection_->execute(QStringLiteral("INSERT INTO PLNCUSTO (NOTA, V_OPER) VALUES ('Y', 7)"), {});
        importCosts(*connection_, gridOf({kCostHeading, plainCostRow(1, "A"), plainCostRow(2, "B")}), kToday);
        QCOMPARE(operations(), (QList<int>{41, 7, 42, 43}));
    }

    // Two users saving cost sheets into the same folder at once never get the same operation number.
    void twoWritersAtOnce() {
        QList<QStringList> rows{kCostHeading};
        for (int i = 1; i <= 40; ++i) rows << plainCostRow(i, QString::number(i));
        const Grid grid = gridOf(rows);
        // Each thread opens its own connection on the same folder and imports the same 40 rows.
        auto save = [&](int* written) {
            kq::dbf::FolderConnection own(kq::dbf::FolderConnection::connectionString(folder_->path()));
            own.open();
            *written = importCosts(own, grid, kToday).written;
        };
        int first = 0, second = 0;
        std::thread a(save, &first), b(save, &second);
        a.join();
        b.join();
        // All 80 rows go in with 80 distinct operation numbers whose largest is 80.
        QCOMPARE(first + second, 80);
        const QList<int> numbers = operations();
        QCOMPARE(numbers.size(), 80);
        QCOMPARE(QSet<int>(numbers.cbegin(), numbers.cend()).size(), 80);
        QCOMPARE(*std::max_element(numbers.cbegin(), numbers.cend()), 80);
    }
};

// Runs the tests without a GUI application; the .moc include builds the class declared here.
QTEST_GUILESS_MAIN(TestSheetImport)
#include "tst_sheetimport.moc"

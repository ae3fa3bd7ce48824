/*
 * Checks that the demo tables written by kq::demo::writeDbfTables answer the SQL statements the
 * tools run against them. initTestCase fills one temporary directory once. Each data row then
 * names a subfolder of it, a statement and the text expected as the first result row. The test
 * opens a FolderConnection on that subfolder, turns the result rows into text with fields joined
 * by '|', and compares only the first row. A kq::Error is turned into a test failure that carries
 * its message.
 */
#include "RowsText.h"

#include "base/Error.h"
#include "dbf/FolderConnection.h"
#include "demo/DemoDbf.h"

#include <QTemporaryDir>
#include <QTest>

using kq::dbf::FolderConnection;

// The demo folder answers the statements the tools run on it.
class TestDbfDemo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // If the temporary directory could not be created, every later path would point nowhere,
        // so the whole case stops here.
        QVERIFY(dir_.isValid());
        kq::demo::writeDbfTables(dir_.path());
    }

    void statementsOfTheTools_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("firstRow");
        // Expected first rows keep the blanks the field holds, as rowTexts returns them, so the
        // leading spaces are part of the comparison.
        QTest::newRow("products in code order") << "KQ/ESTOQUE" << "SELECT codig FROM itens WHERE codig <> '' ORDER BY codig"
                                                << "            1";
        QTest::newRow("entries of one product") << "KQ/ESTOQUE"
                                                << "SELECT COUNT(*) > 0 FROM FILANCA WHERE OPERA = 'E' AND CODIG = "
                                                   "(SELECT MIN(CODIG) FROM ARQ_ENT1 WHERE NR_NF = '001001')"
                                                << "1";
        QTest::newRow("duplicate products") << "KQ/ESTOQUE"
                                            << "SELECT CODIG, COUNT(*) FROM ITENS GROUP BY CODIG HAVING COUNT(*) > 1 ORDER BY CODIG"
                                            << "            3|2";
        QTest::newRow("invoices without protocol") << "KQ/ESTOQUE"
                                                   << "SELECT COUNT(*) FROM ARQ_SAI WHERE PROTO = '' AND DTEMI BETWEEN "
                                                      "CTOD('01/01/2024') AND CTOD('12/31/2025')"
                                                   << "9";
        // The table is named by its file name with the extension, a form the connection must
        // accept alongside the bare name.
        QTest::newRow("payment type by file name") << "KQ/ESTOQUE" << "SELECT TRIM(NOMPA), TIPA FROM tipago.dbf WHERE CODPA = '02'"
                                                   << "30 DIAS|P";
        QTest::newRow("supplier found as customer") << "KQ/ESTOQUE"
                                                    << "SELECT COUNT(*) FROM ARQCLIC WHERE CGC LIKE '%' || "
                                                       "(SELECT TRIM(CGC1) FROM ARQ_ENT WHERE NR_NF = '001020') || '%'"
                                                    << "1";
        QTest::newRow("items missing their movement") << "KQ/ESTOQUE"
                                                      << "SELECT COUNT(*) FROM ARQ_ENT1 I WHERE NOT EXISTS (SELECT 1 FROM "
                                                         "FILANCA F WHERE F.NRNF = I.NR_NF AND F.CODIG = I.CODIG)"
                                                      << "10";
        QTest::newRow("inventory book") << "KQ/orbel" << "SELECT COUNT(*) FROM arq_inv WHERE disc = '000004'" << "2";
        QTest::newRow("active employees") << "KQ/rhx/001" << "SELECT COUNT(*) FROM fpfuc001 WHERE EMPTY(dtdemi)" << "10";
        QTest::newRow("companies") << "KQ/rhx/TAB" << "SELECT codigo FROM fptabemp ORDER BY codigo" << "001";
    }
    void statementsOfTheTools() {
        QFETCH(QString, folder);
        QFETCH(QString, statement);
        QFETCH(QString, firstRow);
        // Each row opens its own connection on its subfolder, so rows share nothing but the tables
        // on disk.
        FolderConnection connection(FolderConnection::connectionString(dir_.filePath(folder)));
        connection.open();
        QStringList rows;
        try {
            // No statement here uses parameters, so an empty Params is passed. Catching kq::Error
            // turns a failing statement into a failure that shows its message, where an uncaught
            // exception would end the run.
            rows = kq::test::rowTexts(*connection.query(statement, {}), u'|');
        } catch (const kq::Error& e) {
            QFAIL(qPrintable(e.message()));
        }
        // This is checked before first(), so an empty result fails with a clear message instead of
        // reading from an empty list.
        QVERIFY(!rows.isEmpty());
        QCOMPARE(rows.first(), firstRow);
    }

private:
    QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(TestDbfDemo)
#include "tst_dbf_demo.moc"

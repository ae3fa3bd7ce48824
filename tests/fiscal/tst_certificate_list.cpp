/*
 * Tests how certificate store entries become the rows of the certificate choice window and how
 * that window answers. certificateRows is checked on hand-made entries. The window's title,
 * headings, column widths and date text are checked on one entry. choose() is run on real
 * certificate files that TestPki makes in two folders, with a timer pressing the window's buttons
 * once it is shown modally. initTestCase must build the folders before chooseFromFolder reads
 * them.
 */
#include "TestPki.h"
#include "dfe/CertStore.h"
#include "fiscal/CertificateRows.h"
#include "fiscal/fSelCertificadoCTe.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using kq::dfe::CertFacts;
using kq::dfe::CertStore;
using kq::fiscal::CertificateRow;
using kq::fiscal::TFrmSelCertificadoCTe;

using Entries = QList<CertStore::Entry>;
using Rows = QList<CertificateRow>;
// Lets QTest carry lists of entries and of rows as data columns.
Q_DECLARE_METATYPE(Entries)
Q_DECLARE_METATYPE(Rows)

namespace {

// Builds an entry whose path is named after the serial. An entry with a problem keeps only its
// path and problem, like a file that failed to open.
CertStore::Entry entry(const QString& serial, const QString& company, const QString& cnpj, const QString& problem = {}) {
    CertStore::Entry e;
    e.path = QStringLiteral("/certificados/") + serial + QStringLiteral(".pfx");
    e.problem = problem;
    if (!problem.isEmpty()) return e;
    e.facts.serialNumber = serial;
    e.facts.companyName = company;
    e.facts.cnpj = cnpj;
    e.facts.certifyingAuthority = QStringLiteral("AC KQ TESTE");
    // Noon UTC: the same calendar day in every time zone of the country.
    e.facts.validUntil = QDateTime(QDate(2027, 3, 9), QTime(12, 0), Qt::UTC);
    return e;
}

// Accepts or cancels the list window as soon as it is shown, after selecting `row`.
void answerListWindow(bool accept, int row) {
    // A zero-delay timer fires only once an event loop runs, which happens inside choose()'s modal
    // loop, so by then the active modal widget is the list window.
    QTimer::singleShot(0, [accept, row] {
        auto* window = qobject_cast<TFrmSelCertificadoCTe*>(QApplication::activeModalWidget());
        QVERIFY(window);
        // A negative row leaves the selection as the window opened it.
        if (row >= 0) window->findChild<QTableWidget*>(QStringLiteral("StringGrid1"))->setCurrentCell(row, 0);
        window->findChild<QPushButton*>(accept ? QStringLiteral("btnOK") : QStringLiteral("btnCancel"))->click();
    });
}

}  // namespace

class TestCertificateList : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private Q_SLOTS:
    // Two certificate folders: one with a person's certificate only, one that also holds two companies'.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        const kq::test::TestPki pki(dir_.path());
        for (const QString& name : {QStringLiteral("com-empresas"), QStringLiteral("sem-empresa")})
            QVERIFY(QDir(dir_.path()).mkpath(name));
        // Makes a client certificate with TestPki and moves it into the folder under the given
        // name; a failed rename fails the test.
        const auto make = [&](const QString& folder, const QString& file, const QString& company, const QString& cnpj,
                              int serial) {
            kq::test::TestPki::Client client;
            client.fileName = file;
            client.companyName = company;
            client.cnpj = cnpj;
            client.serial = serial;
            QVERIFY(QFile::rename(pki.makeClient(client), dir_.filePath(folder + QLatin1Char('/') + file)));
        };
        // The person's certificate, with no CNPJ and serial 0x0909, goes into both folders, so the
        // folder without companies holds it alone.
        for (const QString& folder : {QStringLiteral("com-empresas"), QStringLiteral("sem-empresa")})
            make(folder, QStringLiteral("a-pessoa.pfx"), QStringLiteral("FULANO DE TAL"), QString(), 0x0909);
        // chooseFromFolder expects b-empresa as the first grid row and c-empresa as the second.
        make(QStringLiteral("com-empresas"), QStringLiteral("b-empresa.pfx"), QStringLiteral("EMPRESA UM LTDA"),
             QStringLiteral("12345678000195"), 0x1001);
        make(QStringLiteral("com-empresas"), QStringLiteral("c-empresa.pfx"), QStringLiteral("EMPRESA DOIS LTDA"),
             QStringLiteral("11222333000181"), 0x2002);
    }

    void rows_data() {
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<Rows>("expected");
        // 09/03/2027 is the entry's noon-UTC validity date, written day/month/year.
        const CertificateRow a{"0A1B", "EMPRESA A LTDA", "12345678000195", "09/03/2027", "AC KQ TESTE"};
        const CertificateRow b{"0C2D", "EMPRESA B SA", "11222333000181", "09/03/2027", "AC KQ TESTE"};
        QTest::newRow("none") << Entries{} << Rows{};
        QTest::newRow("two companies in folder order")
            << Entries{entry("0A1B", "EMPRESA A LTDA", "12345678000195"), entry("0C2D", "EMPRESA B SA", "11222333000181")}
            << Rows{a, b};
        // The person's entry has an empty CNPJ and is dropped, while the company after it keeps
        // its place.
        QTest::newRow("person without CNPJ left out")
            << Entries{entry("0F0F", "FULANO DE TAL", ""), entry("0C2D", "EMPRESA B SA", "11222333000181")} << Rows{b};
        // A CNPJ made only of spaces counts as empty.
        QTest::newRow("blank CNPJ left out") << Entries{entry("0F0F", "FULANO", "  ")} << Rows{};
        // An entry with a problem is dropped even though it comes first.
        QTest::newRow("file that did not open left out")
            << Entries{entry("0E0E", "", "", QStringLiteral("wrong password")), entry("0A1B", "EMPRESA A LTDA", "12345678000195")}
            << Rows{a};
    }
    void rows() {
        QFETCH(Entries, entries);
        QFETCH(Rows, expected);
        const Rows rows = kq::fiscal::certificateRows(entries);
        QCOMPARE(rows.size(), expected.size());
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows[i].serialNumber, expected[i].serialNumber);
            QCOMPARE(rows[i].companyName, expected[i].companyName);
            QCOMPARE(rows[i].cnpj, expected[i].cnpj);
            QCOMPARE(rows[i].validUntil, expected[i].validUntil);
            QCOMPARE(rows[i].certifyingAuthority, expected[i].certifyingAuthority);
        }
    }

    void gridLayout() {
        TFrmSelCertificadoCTe window({entry("0A1B", "EMPRESA A LTDA", "12345678000195")});
        QCOMPARE(window.windowTitle(), QStringLiteral("Selecionar Certificado"));
        auto* grid = window.findChild<QTableWidget*>(QStringLiteral("StringGrid1"));
        QVERIFY(grid);
        const QStringList headings{"Num.Série", "Razão Social", "CNPJ", "Validade", "Certificadora"};
        const QList<int> widths{220, 250, 120, 80, 150};
        QCOMPARE(grid->columnCount(), headings.size());
        for (int c = 0; c < headings.size(); ++c) {
            QCOMPARE(grid->horizontalHeaderItem(c)->text(), headings[c]);
            QCOMPARE(grid->columnWidth(c), widths[c]);
        }
        QCOMPARE(grid->rowCount(), 1);
        // Column 3 shows the validity date as day/month/year.
        QCOMPARE(grid->item(0, 3)->text(), QStringLiteral("09/03/2027"));
    }

    // Real certificate files in a folder, picked through the list as the user would.
    void chooseFromFolder_data() {
        QTest::addColumn<bool>("withCompanies");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("gridRows");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("answered");
        // expected is the end of the chosen text: picking c-empresa, made with serial 0x2002, must
        // give text ending in "2002".
        QTest::newRow("OK on the second company") << true << true << 1 << 2 << "2002" << true;
        // Row -1 presses OK without moving the selection, so the first company, serial 0x1001, is
        // chosen.
        QTest::newRow("OK on the first row as opened") << true << true << -1 << 2 << "1001" << true;
        // Cancel gives no value at all.
        QTest::newRow("Cancel") << true << false << 1 << 2 << "" << false;
        // The folder holding only the person's certificate still shows one grid row, and OK on it
        // answers an empty text rather than no value.
        QTest::newRow("no company: OK gives empty text") << false << true << -1 << 1 << "" << true;
    }
    void chooseFromFolder() {
        QFETCH(bool, withCompanies);
        QFETCH(bool, accept);
        QFETCH(int, row);
        QFETCH(int, gridRows);
        QFETCH(QString, expected);
        QFETCH(bool, answered);
        const QString folder = dir_.filePath(withCompanies ? QStringLiteral("com-empresas") : QStringLiteral("sem-empresa"));
        const Entries entries = CertStore(folder).entries(QStringLiteral("1234"));
        // A throwaway window counts the grid rows before choose() builds its own.
        QCOMPARE(TFrmSelCertificadoCTe(entries).findChild<QTableWidget*>(QStringLiteral("StringGrid1"))->rowCount(), gridRows);

        // The answer is queued before choose() so that it runs inside the modal loop.
        answerListWindow(accept, row);
        const std::optional<QString> chosen = TFrmSelCertificadoCTe::choose(nullptr, entries);
        QCOMPARE(chosen.has_value(), answered);
        if (answered && expected.isEmpty()) QVERIFY2(chosen->isEmpty(), qPrintable(*chosen));
        if (answered && !expected.isEmpty()) QVERIFY2(chosen->endsWith(expected), qPrintable(*chosen));
    }
};

QTEST_MAIN(TestCertificateList)
#include "tst_certificate_list.moc"

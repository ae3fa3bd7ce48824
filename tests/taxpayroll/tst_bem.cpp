/*
 * Runs the emergency-benefit logic of BemImport and BemLayoutFile against the DBF tables of
 * BemFixture. init builds a fresh fixture and opens two FolderConnections, one on the payroll
 * folder and one on the program folder that holds the working table. cleanup releases them before
 * the fixture, so the temporary folder is removed last. Most tests first import company 01 through
 * importCompany, read the rows back with readWorkTable and compare columns, statuses or errors;
 * the layout tests compare the output with hand-written files under KQ_TAXPAYROLL_DATA.
 */
#include "BemFixture.h"

#include "base/Error.h"
#include "taxpayroll/BemImport.h"
#include "taxpayroll/BemLayoutFile.h"
#include "taxpayroll/BemRow.h"

#include <QtTest>

using namespace kq::taxpayroll::bem;
using kq::dbf::FolderConnection;

namespace {

QByteArray expectedFile(const char* name) {
    QFile file(QStringLiteral(KQ_TAXPAYROLL_DATA "/") + QString::fromLatin1(name));
    // A missing expected file ends the run with its name instead of letting a test compare against
    // empty bytes.
    if (!file.open(QIODevice::ReadOnly)) qFatal("missing %s", name);
    return file.readAll();
}

BemRow rowOf(const QList<BemRow>& rows, const QString& code) {
    for (const BemRow& row : rows)
        if (row.cod_fun == code) return row;
    // qFatal does not return, so no row needs to be returned after it.
    qFatal("no row %s", qPrintable(code));
}

}  // namespace

// The emergency-benefit file's logic on real DBF tables: the import from the payroll program's tables, the
// confirmation of a row, its status, and LAYOUT_BEM.CSV byte for byte against hand-written files.
class TestBem : public QObject {
    Q_OBJECT

    std::unique_ptr<kq::test::BemFixture> f_;
    // Opened in init and released in cleanup before the fixture, because the fixture's folder
    // holds their tables.
    std::unique_ptr<FolderConnection> payroll_, working_;

    void importCompany() {
        FolderConnection list(FolderConnection::connectionString(f_->companies));
        list.open();
        // The code "01" finds company 001; three of the fixture's five employees are imported,
        // because the dismissed one and the one without a code are left out.
        QCOMPARE(importEmployees(*payroll_, *working_, companyRegistration(list, QStringLiteral("01"))), 3);
    }

private Q_SLOTS:
    void init() {
        // A fresh fixture for each test, so the rows of one test's import never reach the next.
        f_ = std::make_unique<kq::test::BemFixture>();
        payroll_ = std::make_unique<FolderConnection>(FolderConnection::connectionString(f_->payroll));
        working_ = std::make_unique<FolderConnection>(FolderConnection::connectionString(f_->program));
        payroll_->open();
        working_->open();
    }
    void cleanup() {
        // Connections are reset before the fixture, whose QTemporaryDir deletes the folder their
        // tables are in.
        working_.reset();
        payroll_.reset();
        f_.reset();
    }

    void importTakesTheActiveEmployeesByName() {
        importCompany();
        const QList<BemRow> rows = readWorkTable(*working_);
        QStringList names;
        for (const BemRow& row : rows) names << row.cod_fun + QLatin1Char(' ') + row.nome + QLatin1Char(' ') + row.selecao;
        // The rows come back ordered by name, not by code (00020, 00040, 00010), and every
        // imported row starts unselected with "N".
        QCOMPARE(names, (QStringList{"00020 ANA PAULA SOUZA N", "00040 CARLA DIAS N", "00010 ZULEICA MARTINS N"}));
    }

    void importedColumns_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("values");  // t_insc cnpj_cei admission birth cpf bank branch digit account digit salaries
        // The fixture's pays 1100.5, 1045.5 and 1045 come back newest first with two decimals and
        // a comma; "1234-5" gives branch 1234 and digit 5.
        QTest::newRow("branch and account with digits, the last three of four pays, two decimals")
            << "00010" << QStringList{"1", "11222333000181", "02/03/2015", "14/07/1988", "12345678909", "001", "1234", "5",
                                      "12345678", "9", "1100,50", "1045,50", "1045,00"};
        // ANA's single pay row fills all three salary columns, and her undashed branch and account
        // leave both digits empty.
        QTest::newRow("no digits, one pay repeated")
            << "00020" << QStringList{"1", "11222333000181", "10/01/2012", "21/05/1979", "98765432100", "104", "0987", "",
                                      "00012345", "", "2350,75", "2350,75", "2350,75"};
        // CARLA has no documents and no pay, so only the registration and the two dates are
        // filled.
        QTest::newRow("no documents, no pay")
            << "00040" << QStringList{"1", "11222333000181", "01/09/2018", "28/02/1999", "", "", "", "", "", "", "", "", ""};
    }
    void importedColumns() {
        QFETCH(QString, code);
        QFETCH(QStringList, values);
        importCompany();
        const BemRow r = rowOf(readWorkTable(*working_), code);
        const QString format = QStringLiteral("dd/MM/yyyy");
        // The dates are compared as dd/MM/yyyy text, so a date left empty shows up as an empty
        // string in the list.
        QCOMPARE((QStringList{r.t_insc, r.cnpj_cei, r.d_admissao.toString(format), r.d_nasc.toString(format), r.cpf_trab,
                              r.cod_banco, r.ag_banco, r.dv_ag_banc, r.conta_banc, r.dv_ct_banc, r.ult_sal, r.pen_sal, r.at_sal}),
                 values);
    }

    void registrationOfTheCompany_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("registration");
        // A code of "1" finds company 001 as well.
        QTest::newRow("contains 1") << "1" << "11222333000181";
        QTest::newRow("second company") << "002" << "123456789012";
        // An unknown code gives an empty registration rather than an error.
        QTest::newRow("no company") << "9" << "";
    }
    void registrationOfTheCompany() {
        QFETCH(QString, code);
        QFETCH(QString, registration);
        FolderConnection list(FolderConnection::connectionString(f_->companies));
        list.open();
        QCOMPARE(companyRegistration(list, code), registration);
    }

    void ceiGivesTypeTwo() {
        // A 12-digit registration gives inscription type "2" on the first row, ANA's.
        QCOMPARE(importEmployees(*payroll_, *working_, QStringLiteral("123456789012")), 3);
        QCOMPARE(readWorkTable(*working_).first().t_insc, QStringLiteral("2"));
    }

    // A date that is not one stops the import with its employee named; the rows imported before stay as they were.
    void badDateLeavesTheWorkTable_data() {
        QTest::addColumn<QByteArray>("admission");
        QTest::addColumn<QString>("message");
        QTest::newRow("month 13") << QByteArray("20151302") << "Data de admissão inválida (\"20151302\") do funcionário 00099";
        QTest::newRow("empty") << QByteArray("") << "Data de admissão inválida (\"\") do funcionário 00099";
    }
    void badDateLeavesTheWorkTable() {
        QFETCH(QByteArray, admission);
        QFETCH(QString, message);
        importCompany();
        // The payroll connection is closed so that fpfuc001 can be removed and written again, and
        // opened again so that the new table is read.
        payroll_->close();
        QVERIFY(QFile::remove(f_->payroll + QStringLiteral("/fpfuc001.dbf")));
        // The QByteArray `admission` outlives this call, so its constData stays valid while the
        // table is written.
        f_->writeEmployees({{"00099", "AAA PRIMEIRO", admission.constData(), "19800101", ""}});
        payroll_->open();
        try {
            importEmployees(*payroll_, *working_, QStringLiteral("11222333000181"));
            QFAIL("the import went through");
        } catch (const kq::Error& error) {
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
        // The three rows of the first import are still there after the failed one.
        QCOMPARE(readWorkTable(*working_).size(), 3);
    }

    void status_data() {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("clear");
        QTest::addColumn<int>("status");
        // An unselected row counts as status 0 even when it is incomplete; only selected rows are
        // judged complete (1) or incomplete (2).
        QTest::newRow("not selected, incomplete") << "N" << "nome_mae" << 0;
        QTest::newRow("selected, complete") << "S" << "" << 1;
        QTest::newRow("selected, no mother's name") << "S" << "nome_mae" << 2;
        QTest::newRow("selected, no agreement date") << "S" << "d_acordo" << 2;
        QTest::newRow("selected, no last salary") << "S" << "ult_sal" << 2;
        // CNO is optional: clearing it leaves a selected row complete.
        QTest::newRow("selected, no CNO (optional)") << "S" << "cno" << 1;
    }
    void status() {
        QFETCH(QString, selection);
        QFETCH(QString, clear);
        QFETCH(int, status);
        // Filled by position, in BemRow's member order, with every required field set, so that
        // clearing one field decides the status.
        BemRow row{"1", "1", "11222333000181", "", QDate(2015, 3, 2), "12345678909", "12056412547", "ZULEICA", "ROSA",
                   QDate(1988, 7, 14), "1", QDate(2020, 4, 1), "50", "60", "", "", "", "", "", "", "1045,00", "", "", selection};
        if (clear == QLatin1String("nome_mae")) row.nome_mae.clear();
        if (clear == QLatin1String("d_acordo")) row.d_acordo = QDate();
        // Blanks are cleared rather than emptied, because a salary of only spaces also counts as
        // missing.
        if (clear == QLatin1String("ult_sal")) row.ult_sal = QStringLiteral("   ");
        if (clear == QLatin1String("cno")) row.cno.clear();
        QCOMPARE(int(rowStatus(row)), status);
    }

    void confirmation() {
        importCompany();
        BemRow typed = rowOf(readWorkTable(*working_), QStringLiteral("00010"));
        typed.t_insc = QStringLiteral("2");  // not used: the CNPJ's length decides
        // The surrounding blanks are trimmed when the row is stored, as the comparison of the
        // stored name shows.
        typed.nome_mae = QStringLiteral("  CONCEIÇÃO MARTINS ");
        typed.d_acordo = QDate(2020, 4, 15);
        typed.d_nasc = QDate();  // not a date: the column stays
        typed.dias_dur = QStringLiteral("60");
        typed.selecao = QStringLiteral("S");
        // The code 00010 is passed as the number 10.
        confirmRow(*working_, 10, typed);
        const BemRow stored = rowOf(readWorkTable(*working_), QStringLiteral("00010"));
        QCOMPARE(stored.t_insc, QStringLiteral("1"));
        QCOMPARE(stored.nome_mae, QStringLiteral("CONCEIÇÃO MARTINS"));
        QCOMPARE(stored.d_acordo, QDate(2020, 4, 15));
        QCOMPARE(stored.d_nasc, QDate(1988, 7, 14));
        QCOMPARE(stored.selecao, QStringLiteral("S"));
        QCOMPARE(int(rowStatus(stored)), 2);  // T. ADESÃO still empty
    }

    void quoteIsRefusedNamingTheField_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("caption");
        QTest::newRow("mother's name") << "nome_mae" << "NOME DA MÃE DO TRABALHADOR";
        QTest::newRow("account") << "conta_banc" << "C. BANCARIA";
    }
    void quoteIsRefusedNamingTheField() {
        QFETCH(QString, field);
        QFETCH(QString, caption);
        importCompany();
        BemRow typed = rowOf(readWorkTable(*working_), QStringLiteral("00020"));
        (field == QLatin1String("nome_mae") ? typed.nome_mae : typed.conta_banc) = QStringLiteral("ABC\"D");
        typed.selecao = QStringLiteral("S");
        try {
            // Field 00020 is passed as the number 20; the refusal comes as a kq::Error whose
            // message begins with the field's caption.
            confirmRow(*working_, 20, typed);
            QFAIL("the quote was accepted");
        } catch (const kq::Error& error) {
            QVERIFY2(error.message().startsWith("O campo " + caption + " não pode ter aspas"), qPrintable(error.message()));
        }
        // The row is still "N", so nothing of the refused row was stored.
        QCOMPARE(rowOf(readWorkTable(*working_), QStringLiteral("00020")).selecao, QStringLiteral("N"));
    }

    void layoutFileByteForByte() {
        importCompany();
        kq::test::BemFixture::completeTwoRows(*working_);
        const QList<BemRow> rows = readWorkTable(*working_);
        // Checked twice: the bytes layoutFile returns, and the file writeLayoutFile writes into
        // the fixture's folder.
        QCOMPARE(layoutFile(rows), expectedFile("LAYOUT_BEM_two_selected.CSV"));
        const QString path = f_->dir.filePath(kLayoutFileName);
        writeLayoutFile(rows, path);
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), expectedFile("LAYOUT_BEM_two_selected.CSV"));
    }

    void layoutFileWithoutSelection() {
        importCompany();
        // With every row still at "N", the output must equal the hand-written file for no
        // selection.
        QCOMPARE(layoutFile(readWorkTable(*working_)), expectedFile("LAYOUT_BEM_none_selected.CSV"));
    }
};

// No widgets are created, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestBem)
#include "tst_bem.moc"

/*
 * Exercises kqcli's inss, sped and bem commands as separate processes that all work in one
 * temporary directory. initTestCase writes an INSS bracket table and runs kqcli demo, which
 * provides the demo SPED source and programa.ini. The SPED tests then generate, alter and validate
 * files in that directory. Test functions run in the order they are declared.
 * checkFindsBrokenCounts reads the contrib.txt that demoGenerationPassesTheValidator wrote, so it
 * fails when moved before it or run alone.
 */
#include "BemFixture.h"
#include "KqcliRun.h"
#include "TestFiles.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using kq::test::KqcliRun;
using kq::test::writeFile;

// The tax and payroll commands of kqcli: the INSS calculation on a settings file's table, the SPED adjustment's
// generation, copies and validator, on the demo's EFD ICMS/IPI file and the tax authority's example files.
class TestKqcliTaxPayroll : public QObject {
    Q_OBJECT

    QTemporaryDir root_;

    KqcliRun kqcli(const QStringList& args) {
        return kq::test::runKqcli(args, QProcessEnvironment::systemEnvironment(), root_.path());
    }
    QString path(const QString& name) const { return root_.filePath(name); }
    // A missing or unreadable file reads as an empty array; the callers then fail it through their
    // own checks.
    QByteArray read(const QString& name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // This path exists only after kqcli demo has succeeded in initTestCase.
    QString demoSped() const { return path(QStringLiteral("demo/KQ/SPED/EFD_ICMS_IPI_DEMO.TXT")); }

private Q_SLOTS:
    void initTestCase() {
        if (!QFileInfo(kq::test::kqcliPath()).isExecutable()) QSKIP("kqcli is not built");
        // The INSS table and the demo both go under root_, so an unusable temporary directory
        // stops everything here.
        QVERIFY(root_.isValid());
        // The brackets 0-100 at 7,5 %, 100,01-200 at 9 %, 200,01-300 at 12 %, 300,01-600 at 14 %, with the
        // widths and deductions the window computes for them.
        QVERIFY(writeFile(path(QStringLiteral("inss.ini")),
                          "[INSS]\r\n01_INICIAL=0\r\n02_INICIAL=100,01\r\n03_INICIAL=200,01\r\n04_INICIAL=300,01\r\n"
                          "01_FINAL=100\r\n02_FINAL=200\r\n03_FINAL=300\r\n04_FINAL=600\r\n"
                          "01_CALC=100\r\n02_CALC=100\r\n03_CALC=100\r\n04_CALC=300\r\n"
                          "01_ALIQ=7,5\r\n02_ALIQ=9\r\n03_ALIQ=12\r\n04_ALIQ=14\r\n"
                          "02_DEDU=1,5\r\n03_DEDU=7,5\r\n04_DEDU=13,5\r\n"));
        // Writes the demo tree and programa.ini; the contrib generation later reads programa.ini
        // through --settings.
        const KqcliRun demo = kqcli({"demo", path(QStringLiteral("demo")), "--settings", path(QStringLiteral("programa.ini"))});
        QVERIFY2(demo.exitCode == 0, qPrintable(demo.err));
    }

    void inss_data() {
        QTest::addColumn<QString>("salary");
        QTest::addColumn<QStringList>("lines");
        // At 250 the first two brackets are full: 100 × 7,5 % = 7,50 and 100 × 9 % = 9,00. The
        // third takes 50 × 12 % = 6,00, for a total of 22,50. The printed formula reaches the same
        // total as 250 × 12 / 100 − 7,5 = 30 − 7,5.
        QTest::newRow("third bracket") << "250" << QStringList{"FAIXA 01: 7,5000", "FAIXA 02: 9,0000", "FAIXA 03: 6,0000",
            "FAIXA 04: 0,0000", "TOTAL: 22,50", "TETO: NÃO", "FORMULA: ((250,00 X 12,00)/100) - 7,500"};
        // Above the 600 ceiling, bracket 4 is charged on its full width: 300 × 14 % = 42,00. The
        // total is 7,50 + 9,00 + 12,00 + 42,00 = 70,50.
        QTest::newRow("above the ceiling") << "700,00" << QStringList{"FAIXA 04: 42,0000", "TOTAL: 70,50", "TETO: SIM",
            "FORMULA: VALOR FIXO ESTIPULADO"};
        // 80,55 × 7,5 % = 6,04125, printed with four decimals as 6,0413 and rounded to 6,04 in the
        // total.
        QTest::newRow("first bracket") << "80,55" << QStringList{"FAIXA 01: 6,0413", "FAIXA 02: 0,0000", "TOTAL: 6,04",
            "FORMULA: (80,55 X 7,50)/100"};
        // A salary exactly at the end of the first bracket fills bracket 1 and leaves bracket 2 at
        // zero.
        QTest::newRow("salary equal to the first width") << "100" << QStringList{"FAIXA 01: 7,5000", "FAIXA 02: 0,0000"};
    }
    void inss() {
        QFETCH(QString, salary);
        QFETCH(QStringList, lines);
        const KqcliRun run = kqcli({"inss", "--settings", path(QStringLiteral("inss.ini")), salary});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // Each expected text must equal one complete output line. Lines not listed are not
        // checked.
        const QStringList out = run.out.split(QLatin1Char('\n'));
        for (const QString& line : lines) QVERIFY2(out.contains(line), qPrintable(line + " in\n" + run.out));
    }

    void inssRefusesSalary_data() {
        QTest::addColumn<QString>("salary");
        QTest::addColumn<QString>("message");
        QTest::newRow("zero") << "0" << "o salário deve ser maior que zero";
        // A dot used as a thousands separator is refused, while the comma decimals of "700,00" and
        // "80,55" are accepted.
        QTest::newRow("not a number") << "1.000,00" << "salário inválido \"1.000,00\"";
    }
    void inssRefusesSalary() {
        QFETCH(QString, salary);
        QFETCH(QString, message);
        const KqcliRun run = kqcli({"inss", "--settings", path(QStringLiteral("inss.ini")), salary});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
    }

    // The demo's source, with the demo's complementary data, generates a file the validator accepts as it is.
    void demoGenerationPassesTheValidator() {
        const QString out = path(QStringLiteral("contrib.txt"));
        KqcliRun run = kqcli({"sped", "contrib", "--in", demoSped(), "--out", out, "--from", "01/01/2024", "--to",
                              "31/01/2024", "--settings", path(QStringLiteral("programa.ini"))});
        // Both streams are shown on failure, because generation reports its findings on standard
        // output.
        QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
        run = kqcli({"sped", "check", out});
        // The validator prints nothing for a file it accepts.
        QCOMPARE(run.out, QString());
        QCOMPARE(run.exitCode, 0);
        // The generated file is also checked for one C100 line, byte for byte.
        QVERIFY(read(QStringLiteral("contrib.txt")).contains("|C100|1|0||65|02|001|103|"));
    }

    // Without the accountant the file is still written, and the list names what is missing.
    void generationWithFindingsSaysSo() {
        // No --settings here, so the accountant data is absent. The exit code is 1 even though the
        // file is still written, and the report states the COD_VER written for the --version
        // given.
        const KqcliRun run = kqcli({"sped", "contrib", "--in", demoSped(), "--out", path(QStringLiteral("semcontador.txt")),
                                    "--from", "01/01/2024", "--to", "31/01/2024", "--version", "3.10"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.out.contains("Linha 3, registro 0100, campo NOME: campo obrigatório vazio"), qPrintable(run.out));
        QVERIFY2(run.out.contains("COD_VER gravado: 006"), qPrintable(run.out));
        QVERIFY2(run.err.contains("Lista de erros"), qPrintable(run.err));
    }

    void checkFindsBrokenCounts() {
        QByteArray text = read(QStringLiteral("contrib.txt"));
        QVERIFY(!text.isEmpty());
        // Lowers the count in the C990 line of a file the validator has just accepted. The
        // validator must then exit with code 1 and name that record.
        text.replace("|C990|9|", "|C990|8|");
        QVERIFY(writeFile(path(QStringLiteral("quebrado.txt")), text));
        const KqcliRun run = kqcli({"sped", "check", path(QStringLiteral("quebrado.txt"))});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.out.contains("registro C990"), qPrintable(run.out));
    }

    void checkAcceptsTheAuthorityExamples_data() {
        QTest::addColumn<QString>("sample");
        QTest::newRow("direct") << "contrib_receita_exemplo_apropriacao_direta.txt";
        QTest::newRow("apportionment") << "contrib_receita_exemplo_rateio_receita_bruta.txt";
        QTest::newRow("several establishments") << "contrib_receita_exemplo_multi_estabelecimento.txt";
    }
    void checkAcceptsTheAuthorityExamples() {
        QFETCH(QString, sample);
        const QString file = kq::test::sharedFile(QStringLiteral("sped/samples/") + sample);
        // When the shared samples are not available, the row is skipped rather than failed.
        if (file.isEmpty()) QSKIP("shared SPED samples absent");
        const KqcliRun run = kqcli({"sped", "check", file});
        QCOMPARE(run.out, QString());
        QCOMPARE(run.exitCode, 0);
    }

    void copies_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArrayList>("present");
        QTest::addColumn<QByteArrayList>("absent");
        // Each row lists fragments the copy must contain and fragments it must not. zero-base
        // keeps the C195 record, while drop-c195 must lose C195, C197 and the 9900 line counting
        // C195.
        QTest::newRow("zero the ICMS base") << "zero-base"
            << QByteArrayList{"|10012024|150,00|0|10,00|0|160,00|9|0|0|0|0,00|18,45|", "|C190|000|5102|7,00|100,00|0,00|7,00|",
                              "|C195|OBS1|", "|9999|72|"}
            << QByteArrayList{"|9|0|0|0|150,00|"};
        QTest::newRow("drop C195") << "drop-c195" << QByteArrayList{"|C990|8|", "|9900|9900|30|", "|9990|33|", "|9999|68|"}
                                   << QByteArrayList{"|C195|", "|C197|", "|9900|C195|"};
    }
    void copies() {
        QFETCH(QString, command);
        QFETCH(QByteArrayList, present);
        QFETCH(QByteArrayList, absent);
        // Each command writes to its own file, copia/<command>.txt under root_, so the rows never
        // overwrite each other.
        const QString out = QStringLiteral("copia/") + command + QStringLiteral(".txt");
        // The input is always the demo source, never the generated contrib.txt.
        const KqcliRun run = kqcli({"sped", command, "--in", demoSped(), "--out", path(out)});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QByteArray text = read(out);
        for (const QByteArray& part : present) QVERIFY2(text.contains(part), part.constData());
        for (const QByteArray& part : absent) QVERIFY2(!text.contains(part), part.constData());
    }

    // The file of the selected rows, the same bytes the window writes.
    void bemFile() {
        // BemFixture supplies the program folder. The company is imported and two rows are
        // completed in it before kqcli reads it.
        kq::test::BemFixture payroll;
        {
            // The inner block destroys this connection before kqcli runs, so the separate process
            // reads the folder with no connection from this test still open.
            kq::dbf::FolderConnection working(kq::dbf::FolderConnection::connectionString(payroll.program));
            working.open();
            payroll.importCompany(working);
            kq::test::BemFixture::completeTwoRows(working);
        }
        const KqcliRun run = kqcli({"bem", "--dbf", payroll.program, "--out", path(QStringLiteral("LAYOUT_BEM.CSV"))});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QFile expected(QStringLiteral(KQ_TAXPAYROLL_DATA "/LAYOUT_BEM_two_selected.CSV"));
        QVERIFY(expected.open(QIODevice::ReadOnly));
        // The written CSV must equal the reference file byte for byte.
        QCOMPARE(read(QStringLiteral("LAYOUT_BEM.CSV")), expected.readAll());
    }

    void sourceMissing() {
        // The input file does not exist, so the command must fail with exit code 1 and an open
        // error on standard error.
        const KqcliRun run = kqcli({"sped", "zero-base", "--in", path(QStringLiteral("nada.txt")), "--out",
                                    path(QStringLiteral("z.txt"))});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("Não foi possível abrir o arquivo"), qPrintable(run.err));
    }
};

QTEST_GUILESS_MAIN(TestKqcliTaxPayroll)
#include "tst_kqclitaxpayroll.moc"

// kqcli sheet as a process: the grid as CSV, the imports into a DBF folder one line a row, refusals.
#include "KqcliRun.h"
#include "TestFiles.h"

#include "demo/DemoStockLayouts.h"
#include "demo/DemoTableWriter.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using kq::test::KqcliRun;
using kq::test::writeFile;

// Runs the built kqcli binary as a process inside one temporary folder that all tests share, and
// checks its output and exit codes.
class TestSheetCli : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // A copy of the system environment, handed unchanged to every kqcli run.
    QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();

    // The working directory is the temporary folder, so the relative file names and "--dbf ." in
    // the tests resolve there.
    KqcliRun run(const QStringList& args) { return kq::test::runKqcli(args, environment_, dir_.path()); }

private Q_SLOTS:
    void initTestCase() {
        // Without the binary the whole case is skipped; otherwise PAISES and PLNCUSTO are created
        // so the imports have tables to write to.
        if (!QFileInfo(kq::test::kqcliPath()).isExecutable()) QSKIP("kqcli is not built");
        kq::demo::TableWriter(dir_.path(), QStringLiteral("PAISES"), kq::demo::stock::countries()).write();
        kq::demo::TableWriter(dir_.path(), QStringLiteral("PLNCUSTO"), kq::demo::stock::costs()).write();
    }

    // The window's cell texts, quoted where CSV needs it.
    void showPrintsTheGrid() {
        // The input uses semicolons and a decimal comma. The output uses commas, so "2,5" gains
        // quotes, and the cell with a comma and quotes keeps its quotes doubled.
        QVERIFY(writeFile(dir_.filePath(QStringLiteral("grid.csv")), "A;B;C\n\"vírgula, aspas \"\"x\"\"\";2,5;\n;;fim\n"));
        const KqcliRun r = run({QStringLiteral("sheet"), QStringLiteral("show"), QStringLiteral("grid.csv")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QStringLiteral("A,B,C\n\"vírgula, aspas \"\"x\"\"\",\"2,5\",\n,,fim\n"));
    }

    void refusals_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("words");
        QTest::newRow("show, not a spreadsheet") << QStringList{"sheet", "show", "texto.xls"} << "não é uma planilha";
        QTest::newRow("costs, missing file") << QStringList{"sheet", "costs", "--dbf", ".", "nenhum.ods"} << "não existe";
        QTest::newRow("countries without --dbf") << QStringList{"sheet", "countries", "paises.csv"} << "--dbf";
    }
    void refusals() {
        QFETCH(QStringList, args);
        QFETCH(QString, words);
        // Written for every row, so "show" meets a file with a spreadsheet name but plain text
        // inside.
        QVERIFY(writeFile(dir_.filePath(QStringLiteral("texto.xls")), "texto"));
        const KqcliRun r = run(args);
        QVERIFY(r.exitCode != 0);
        QVERIFY2(r.err.contains(words), qPrintable(r.err));
        // A refusal writes only to stderr.
        QVERIFY(r.out.isEmpty());
    }

    // One line a row written or refused; exit 3 when a row was refused, 1 when the saving stopped.
    void costsOneLineARow() {
        QVERIFY(writeFile(dir_.filePath(QStringLiteral("custos.csv")),
                          "FORN;DATA;NOTA;PROD;QTDE;F;G;FRETE;DESP;UNIT;TOTAL;MEDIO;CUSTO\n"
                          "1;05/03/2024;10;123;2;;;;;1;2;1;1\n"
                          "x;05/03/2024;11;9;1;;;;;1;1;1;1\n"
                          "2;06/03/2024;12;9;1;;;;;1;1;1;1\n"));
        KqcliRun r = run({QStringLiteral("sheet"), QStringLiteral("costs"), QStringLiteral("--dbf"), QStringLiteral("."),
                          QStringLiteral("custos.csv")});
        // Row 3's supplier "x" is refused while rows 2 and 4 are written, which gives exit 3 and
        // three report lines.
        QCOMPARE(r.exitCode, 3);
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines[0].startsWith(QStringLiteral("linha 2: gravada: ")) && lines[0].contains(QStringLiteral("V_OPER=1")), qPrintable(lines[0]));
        QVERIFY2(lines[1].startsWith(QStringLiteral("linha 3: recusada: Erro: ")), qPrintable(lines[1]));
        QVERIFY2(lines[2].contains(QStringLiteral("V_OPER=2")), qPrintable(lines[2]));

        // The heading has two columns while the data row has thirteen; the impossible date
        // 32/01/2024 stops the saving, so the exit is 1 and the message goes to stderr.
        QVERIFY(writeFile(dir_.filePath(QStringLiteral("datas.csv")), "FORN;DATA\n3;32/01/2024;1;1;1;;;;;1;1;1;1\n"));
        r = run({QStringLiteral("sheet"), QStringLiteral("costs"), QStringLiteral("--dbf"), QStringLiteral("."), QStringLiteral("datas.csv")});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("não é uma data válida")), qPrintable(r.err));
    }

    void countries() {
        QVERIFY(writeFile(dir_.filePath(QStringLiteral("paises.csv")), "CODIGO;NOME\n1058;BRASIL\n9999;\n"));
        const KqcliRun r = run({QStringLiteral("sheet"), QStringLiteral("countries"), QStringLiteral("--dbf"), QStringLiteral("."),
                                QStringLiteral("paises.csv")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QStringLiteral("linha 2: gravada: CPAIS=1058; NPAIS=BRASIL\n"));
    }
};

QTEST_GUILESS_MAIN(TestSheetCli)
#include "tst_sheetcli.moc"

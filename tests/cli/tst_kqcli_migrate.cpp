/*
 * Builds a demo data root once with kqcli demo, then runs the migrate and export commands against
 * it. Each run is checked on its exit code, on the number of non-empty output lines, on its first
 * line with whitespace collapsed, and on a fragment of standard error. All rows share root_, so
 * their order matters: the HX row fills the stock folder that the TIRK and QUENVEL rows read. The
 * failure rows come last.
 */
#include "FbTestDatabase.h"
#include "KqcliRun.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// kqcli migrate hx | migrate tirk | export quenvel on a demo data root: a line per record on standard output,
// the closing message on standard error, and a failure with its message and exit code 1.
class TestKqcliMigrate : public QObject {
    Q_OBJECT

    QTemporaryDir root_;

    kq::test::KqcliRun kqcli(const QStringList& args) {
        // Every run gets the root that initTestCase filled with the demo.
        return kq::test::runKqcli(args, QProcessEnvironment::systemEnvironment(), root_.path());
    }
    QString file(const QString& relative) const { return root_.filePath(relative); }

private Q_SLOTS:
    void initTestCase() {
        if (!QFileInfo(kq::test::kqcliPath()).isExecutable()) QSKIP("kqcli is not built");
        kq::test::usePrivateFirebirdLock();
        // The demo must succeed, because every row reads files that it writes under KQ.
        const auto demo = kqcli({QStringLiteral("demo"), root_.path()});
        QVERIFY2(demo.exitCode == 0, qPrintable(demo.err));
    }

    // In this order: the HX run fills the stock folder that TIRK and QUENVEL then read.
    void commands_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("err");
        // The hx row's 290 lines are 150 products plus 60 customers plus 80 suppliers, one line
        // per record written.
        const QString stock = file(QStringLiteral("KQ/ESTOQUE"));
        // 150 products; of 120 people of types 1 to 6 in turn, 60 customers (1, 3, 4) and 80 suppliers (2, 3, 4, 6).
        QTest::newRow("hx") << QStringList{"migrate", "hx", "--dbf", stock, "--fdb", file("KQ/MIGRA/HX.FDB")} << 0
                            << "gravado: itens 7 PRODUTO HX 1" << 290 << "IMPORTAÇÃO FINALIZADA";
        QTest::newRow("tirk") << QStringList{"migrate", "tirk", "--dbf", stock, "--from", file("KQ/TIRK")} << 0
                              << "gravado: incluído 1 AÇÚCAR CRISTAL 5KG" << 20 << "PRODUTOS IMPORTADOS";
        QTest::newRow("quenvel") << QStringList{"export", "quenvel", "--dbf", stock, "--fdb", file("KQ/MIGRA/QUENVEL.FDB")}
                                 << 0 << "gravado: c000025 000001 AÇÚCAR CRISTAL 5KG" << 227 << "IMPORTAÇÃO FINALIZADA";
        // Without the customer sequence the export stops with exit code 1 after 167 lines. The
        // records written before the failure still reach standard output, starting with the same
        // first line as the full export.
        QTest::newRow("quenvel without the customer sequence")
            << QStringList{"export", "quenvel", "--dbf", stock, "--fdb", file("KQ/MIGRA/QUENVEL_SEM_SEQUENCIA.FDB")} << 1
            << "gravado: c000025 000001 AÇÚCAR CRISTAL 5KG" << 167
            << "Não foi possível concluir com a operação!\nErro: Código de sequência não encontrado na tabela de códigos.";
        // A missing database or folder gives exit code 1, no output lines, and an error that names
        // the missing file or folder.
        QTest::newRow("no database") << QStringList{"migrate", "hx", "--dbf", stock, "--fdb", file("KQ/MIGRA/NADA.FDB")} << 1
                                     << "" << 0 << "NADA.FDB";
        QTest::newRow("no TIRK folder") << QStringList{"migrate", "tirk", "--dbf", stock, "--from", file("KQ/NADA")} << 1 << ""
                                        << 0 << "NADA";
    }
    void commands() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, firstLine);
        QFETCH(int, lines);
        QFETCH(QString, err);
        const auto run = kqcli(args);
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.err));
        // SkipEmptyParts drops the empty piece after the final newline, so lines counts records
        // only.
        const QStringList out = run.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(out.size(), lines);
        // first() needs at least one line, hence the guard for the failure rows that expect 0.
        if (lines) QCOMPARE(out.first().simplified(), firstLine);
        QVERIFY2(run.err.contains(err), qPrintable(run.err));
    }
};

QTEST_MAIN(TestKqcliMigrate)
#include "tst_kqcli_migrate.moc"

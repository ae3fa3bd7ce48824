/*
 * Runs each kqcli maint subcommand as its own process against a freshly written DBF folder and
 * checks three things: the exit code, the exact standard output, and a fragment of standard error.
 * writeStock builds the same stock tables for every data row. commands_data lists each command
 * line with its expected results, and commands joins the two by appending --dbf and the folder
 * path. Every row gets its own MaintenanceFolder, so no command sees what an earlier row changed.
 */
#include "KqcliRun.h"
#include "MaintenanceFixture.h"

#include "dbf/TableCreator.h"
#include "demo/DemoStockLayouts.h"

#include <QFileInfo>
#include <QtTest>

using kq::demo::Row;
namespace stock = kq::demo::stock;

// kqcli maint: the repair commands on a DBF folder print the rows they read and wrote, the command's closing
// message on standard error, and fail with a message naming what is wrong.
class TestKqcliMaint : public QObject {
    Q_OBJECT

    static void writeStock(kq::test::MaintenanceFolder& folder) {
        // Builds an ITENS row from a code, a purchase year and a CGC; the purchase date is always
        // 1 January of that year. Code "1" appears in two of the three rows written below, which
        // is the data the duplicates row reads: three in, one written.
        const auto product = [](const char* code, int year, const char* cgc) {
            return Row{{QStringLiteral("CODIG"), code}, {QStringLiteral("DTCOM"), QDate(year, 1, 1)}, {QStringLiteral("CGC"), cgc}};
        };
        folder.write(QStringLiteral("ITENS"), stock::items(),
                     {product("1", 2020, "X"), product("1", 2021, "X"), product("2", 2021, "Y")});
        // FILANCA holds a single entry movement of 5 units for product 1.
        folder.write(QStringLiteral("FILANCA"), stock::movements(),
                     {{{QStringLiteral("CODIG"), "1"}, {QStringLiteral("OPERA"), "E"}, {QStringLiteral("QUANT"), 5}}});
        // The same item, dated 1 January 2024, goes into both the entry and the exit item tables.
        // That is why --entries reads one row, while --exits --from 02/01/2024 reads none.
        const Row invoiceItem{{QStringLiteral("NR_NF"), "9"}, {QStringLiteral("CODIG"), "1"}, {QStringLiteral("DTEN"), QDate(2024, 1, 1)}};
        folder.write(QStringLiteral("ARQ_ENT1"), stock::invoiceItems(), {invoiceItem});
        folder.write(QStringLiteral("ARQ_SAI1"), stock::invoiceItems(), {invoiceItem});
        folder.write(QStringLiteral("arq_ent"), stock::invoiceHeaders(), {});
        folder.write(QStringLiteral("arq_sai"), stock::invoiceHeaders(), {});
        // The copy-table row names this table in lower case as "ordem" and still reads and writes
        // one row.
        folder.write(QStringLiteral("arq_inv"), QStringLiteral("DISC C40, CODIN C6"), {{{QStringLiteral("DISC"), "A"}}});
        folder.write(QStringLiteral("ORDEM"), QStringLiteral("DISC C40"), {{{QStringLiteral("DISC"), "A"}}});
        // ORDEM.ATU is created empty beside ORDEM. ITENS has no such companion, and that absence
        // is what the "copy without update table" row fails on; its message names ITENS.ATU.
        kq::dbf::createTable(folder.file(QStringLiteral("ORDEM.ATU")), kq::dbf::TableFormat::DBase3,
                             kq::demo::fieldSpecs(QStringLiteral("DISC C40")), 0x03);
    }

private Q_SLOTS:
    void initTestCase() {
        // A QSKIP in initTestCase skips the whole test case, so no data row runs when the
        // executable is missing.
        if (!QFileInfo(kq::test::kqcliPath()).isExecutable()) QSKIP("kqcli is not built");
    }

    void commands_data() {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        // out must match exactly, with the read and written counts on separate lines. err only has
        // to contain the given text.
        QTest::newRow("balance") << QStringList{"balance"} << 0 << "lidos: 3\ngravados: 3\n" << "Reprocessamento Finalizado!!";
        QTest::newRow("duplicates") << QStringList{"duplicates"} << 0 << "lidos: 3\ngravados: 1\n"
                                    << "FAVOR FECHAR ESTE PROGRAMA E ORGANIZAR TABELAS";
        QTest::newRow("notes imported") << QStringList{"notes-imported"} << 0 << "lidos: 1\ngravados: 1\n"
                                        << "NOTAS AJUSTADAS PARA IMPORTADA!";
        QTest::newRow("copy table") << QStringList{"copy-table", "ordem"} << 0 << "lidos: 1\ngravados: 1\n" << "COPIA CONCLUIDA";
        QTest::newRow("copy without update table") << QStringList{"copy-table", "ITENS"} << 1 << "" << "ITENS.ATU NÃO ENCONTRADA";
        QTest::newRow("inventory sequence") << QStringList{"inventory-seq", "ORDEM"} << 0 << "lidos: 1\ngravados: 1\n"
                                            << "ATUALIZADO COM SUCESSO!";
        // A table operand that contains a path is refused with exit code 1, and nothing is printed
        // on standard output.
        QTest::newRow("table name with a path") << QStringList{"inventory-seq", "../ORDEM"} << 1 << ""
                                                << "NOME DE TABELA INVÁLIDO";
        QTest::newRow("filanca entries") << QStringList{"filanca", "--entries"} << 0 << "lidos: 1\ngravados: 1\n"
                                         << "PROCESSO FINALIZADO!";
        QTest::newRow("filanca from a later date") << QStringList{"filanca", "--exits", "--from", "02/01/2024"} << 0
                                                   << "lidos: 0\ngravados: 0\n" << "PROCESSO FINALIZADO!";
        QTest::newRow("filanca kind missing") << QStringList{"filanca"} << 1 << "" << "--entries";
        // 31 February does not exist, which shows the --from date is read day first. The same
        // reading makes 02/01/2024 fall after the items' 1 January date.
        QTest::newRow("filanca bad date") << QStringList{"filanca", "--exits", "--from", "31/02/2024"} << 1 << ""
                                          << "não é uma data";
        QTest::newRow("table operand missing") << QStringList{"copy-table"} << 1 << "" << "usage: kqcli maint copy-table";
    }
    void commands() {
        QFETCH(QStringList, command);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        kq::test::MaintenanceFolder folder;
        writeStock(folder);
        // Options come after the row's operands. So "copy-table" with no table name receives only
        // --dbf and must print its usage, ending with exit code 1.
        const auto run = kq::test::runKqcli(QStringList{QStringLiteral("maint")} + command +
                                                QStringList{QStringLiteral("--dbf"), folder.path()},
                                            QProcessEnvironment::systemEnvironment(), {});
        // Passing run.err as the message means a wrong exit code shows what kqcli printed.
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.err));
        QCOMPARE(run.out, out);
        QVERIFY2(run.err.contains(err), qPrintable(run.err));
    }
};

QTEST_GUILESS_MAIN(TestKqcliMaint)
#include "tst_kqcli_maint.moc"

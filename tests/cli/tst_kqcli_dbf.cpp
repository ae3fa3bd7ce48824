// kqcli dbf check-index and dbf reindex on a folder whose table has a structural .CDX and an .NTX file.
#include "DbfFixtures.h"
#include "FbTestDatabase.h"
#include "IndexFixture.h"
#include "KqcliRun.h"

#include "dbf/index/IndexMaintainer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace kq;
using kq::test::KqcliRun;

namespace {

// Fresh leaves the built folder as it is. KeyChangedBehindIndex rewrites record 2's CODIGO as ZZZ
// without touching the index files, as the expected lines at 406 show. TableOpenElsewhere holds
// the table open while kqcli runs.
enum class Setup { Fresh, KeyChangedBehindIndex, TableOpenElsewhere };

// What happens to the folder before kqcli runs; the returned object keeps the table open while it lives.
std::unique_ptr<dbf::DbfTable> prepare(Setup setup, const QString& table) {
    switch (setup) {
    case Setup::Fresh: return nullptr;
    case Setup::KeyChangedBehindIndex: test::writeBehindIndexes(table, 2, 0, QStringLiteral("ZZZ")); return nullptr;
    // The caller keeps this object until its test row ends, so the table is open for the whole
    // kqcli run.
    case Setup::TableOpenElsewhere: return std::make_unique<dbf::DbfTable>(table, QStringLiteral("ITENS"), dbf::TableOptions{});
    }
    return nullptr;
}

// An unreadable or missing file gives an empty digest, so a file missing both before and after a
// run counts as unchanged.
QByteArray digestOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
}

}  // namespace

// Checks kqcli's dbf check-index and dbf reindex through their output, exit code and the bytes of
// the index files.
class TestKqcliDbf : public QObject {
    Q_OBJECT

    QTemporaryDir root_;
    QString folder_;

    QString table() const { return folder_ + QStringLiteral("/ITENS.DBF"); }

    // Each row rebuilds the folder from nothing, because reindex and the key change rewrite files
    // that the next row must find as first built.
    void buildFolder() {
        QDir(folder_).removeRecursively();
        QDir().mkpath(folder_);
        dbf::createTable(table(), dbf::TableFormat::VisualFoxPro,
                         {{QStringLiteral("CODIGO"), 'C', 6}, {QStringLiteral("NOME"), 'C', 20}, {QStringLiteral("VALOR"), 'N', 8, 2}}, 0x03);
        // Because 7 and 31 share no factor, i*7%31 gives 30 distinct codes for i = 1…30. For
        // example, i=1 gives C007, i=2 gives C014 and i=5 gives C004 (35 % 31 = 4). VALOR cycles 0
        // to 4, and the last argument is true only for records 8, 16 and 24.
        for (int i = 1; i <= 30; ++i)
            test::appendRecord(table(), {QStringLiteral("C%1").arg(i * 7 % 31, 3, 10, QLatin1Char('0')),
                                         QStringLiteral("Item %1").arg(i), Decimal::fromInt(i % 5)}, i % 8 == 0);
        // The handle closes when buildFolder returns, so only the TableOpenElsewhere setup has the
        // table open while kqcli runs.
        dbf::DbfTable t(table(), QStringLiteral("ITENS"), {});
        // These three tags are the "3 tag(s)" the check rows expect: CODIGO ascending, UPPER(NOME)
        // descending, and ATIVOS, which is filtered by a FOR expression.
        dbf::index::createCdx(t, folder_ + QStringLiteral("/ITENS.CDX"),
                              {{.name = QStringLiteral("CODIGO"), .expression = QStringLiteral("CODIGO")},
                               {.name = QStringLiteral("NOME"), .expression = QStringLiteral("UPPER(NOME)"), .descending = true},
                               {.name = QStringLiteral("ATIVOS"), .expression = QStringLiteral("STR(VALOR,8,2)+CODIGO"),
                                .forExpression = QStringLiteral("!DELETED()")}});
        // The separate .NTX holds one tag on CODIGO+NOME, the "1 tag(s)" line.
        dbf::index::createNtx(t, folder_ + QStringLiteral("/ITENS1.NTX"),
                              {.name = QStringLiteral("ITENS1"), .expression = QStringLiteral("CODIGO+NOME")});
    }

    KqcliRun kqcli(const QStringList& args) {
        // Runs from the root, so the "dados" in the arguments is folder_.
        return test::runKqcli(args, QProcessEnvironment::systemEnvironment(), root_.path());
    }

private Q_SLOTS:
    void initTestCase() {
        if (!QFileInfo(test::kqcliPath()).isExecutable()) QSKIP("kqcli is not built");
        test::usePrivateFirebirdLock();  // the HX migration opens the demo's Firebird database
        folder_ = root_.filePath(QStringLiteral("dados"));
    }

    void commands_data() {
        QTest::addColumn<int>("setup");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("output");
        QTest::addColumn<bool>("indexesChange");
        const QStringList check = {QStringLiteral("dbf"), QStringLiteral("check-index"), QStringLiteral("--dbf"), QStringLiteral("dados")};
        const QStringList reindex = {QStringLiteral("dbf"), QStringLiteral("reindex"), QStringLiteral("--dbf"), QStringLiteral("dados"),
                                     QStringLiteral("itens")};
        // Run without a table name, check-index covers every index file in the folder.
        QTest::newRow("check, every table, true") << int(Setup::Fresh) << check << 0
                                                  << QStringList{"ITENS.CDX: 3 tag(s) conferida(s), sem diferenças",
                                                                 "ITENS1.NTX: 1 tag(s) conferida(s), sem diferenças"}
                                                  << false;
        // The lowercase "itens.dbf" must still find ITENS. The CODIGO tag reports both the stale
        // key C014 (record 2's code, 2*7 = 14) and the missing ZZZ. The NTX line gives no key.
        QTest::newRow("check, one table, key changed behind the index")
            << int(Setup::KeyChangedBehindIndex) << (check + QStringList{QStringLiteral("itens.dbf")}) << 1
            << QStringList{"ITENS.CDX: tag CODIGO: sobra no índice o registro 2 chave \"C014  \"",
                           "ITENS.CDX: tag CODIGO: falta no índice o registro 2 chave \"ZZZ   \"",
                           "ITENS1.NTX: tag ITENS1: falta no índice o registro 2", "diferença(s) entre os índices e as tabelas"}
            << false;
        QTest::newRow("check, table missing") << int(Setup::Fresh) << (check + QStringList{QStringLiteral("NADA")}) << 1
                                              << QStringList{"não tem a tabela NADA"} << false;
        QTest::newRow("reindex rebuilds every file") << int(Setup::KeyChangedBehindIndex) << reindex << 0
                                                     << QStringList{"ITENS.CDX: reconstruído", "ITENS1.NTX: reconstruído"} << true;
        // The refusal must leave both index files byte for byte as they were.
        QTest::newRow("reindex refused while the table is open") << int(Setup::TableOpenElsewhere) << reindex << 1
                                                                  << QStringList{"está aberta em outro programa"} << false;
        // mid(0, 4) drops "itens", so the complaint must name the missing TABLE operand.
        QTest::newRow("reindex needs a table") << int(Setup::Fresh) << (QStringList(reindex.mid(0, 4))) << 1
                                               << QStringList{"TABLE"} << false;
    }

    void commands() {
        QFETCH(int, setup);
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QStringList, output);
        QFETCH(bool, indexesChange);
        buildFolder();
        const QStringList files = {folder_ + QStringLiteral("/ITENS.CDX"), folder_ + QStringLiteral("/ITENS1.NTX")};
        // Setup runs before the digests are taken, so a change it makes to the table does not
        // count as an index change.
        const auto open = prepare(Setup(setup), table());
        QList<QByteArray> before;
        for (const QString& f : files) before.append(digestOf(f));
        const KqcliRun run = kqcli(args);
        // Each expected text may be on either stream, because failures report on standard error.
        for (const QString& expected : output) QVERIFY2(run.out.contains(expected) || run.err.contains(expected), qPrintable(run.out + run.err));
        QCOMPARE(run.exitCode, exitCode);
        // Each index file must change exactly when the row says the indexes change.
        for (int i = 0; i < files.size(); ++i) QCOMPARE(digestOf(files[i]) != before[i], indexesChange);
        if (indexesChange) {
            // Rebuilds the arguments as "dbf check-index --dbf dados itens", so the rebuilt files
            // must pass their own check.
            const KqcliRun again = kqcli(args.mid(0, 1) << QStringLiteral("check-index") << args.mid(2));
            QVERIFY2(again.exitCode == 0, qPrintable(again.out + again.err));
        }
    }

    // The demo's index files are true when written, and stay true after the engine writes the tables.
    void demoIndexesStayTrue() {
        const QString demo = root_.filePath(QStringLiteral("demo"));
        // Builds the demo folders under the root, and the writes and tools below run on them.
        const KqcliRun built = kqcli({QStringLiteral("demo"), demo});
        QVERIFY2(built.exitCode == 0, qPrintable(built.out + built.err));
        const QString stock = demo + QStringLiteral("/KQ/ESTOQUE");
        const QString tirk = demo + QStringLiteral("/KQ/TIRK");
        const QList<QPair<QString, QString>> writes = {
            {stock, QStringLiteral("UPDATE ITENS SET DESCR = 'PRODUTO ALTERADO', CODIG = 'ALTERADO' WHERE RECNO() <= 3")},
            {stock, QStringLiteral("INSERT INTO FILANCA (NRNF, SERIE, CODIG, DATA) VALUES ('999999', '1', 'NOVO', {^2024-05-01})")},
            {stock, QStringLiteral("DELETE FROM ARQ_SAI WHERE RECNO() = 2")},
            // Moves the key of the .NTX file the folder's settings name.
            {tirk, QStringLiteral("UPDATE PRODUTO SET COD_NCM = '22030000' WHERE RECNO() <= 2")},
        };
        // Each statement runs as its own kqcli process, so the engine updates the indexes on every
        // write, not just at exit.
        for (const auto& [folder, statement] : writes) {
            const KqcliRun run = kqcli({QStringLiteral("sql"), QStringLiteral("--dbf"), folder, statement});
            QVERIFY2(run.exitCode == 0, qPrintable(statement + u'\n' + run.out + run.err));
        }
        // The tools that write the indexed tables, each as its own program.
        const QList<QStringList> tools = {
            {"return-invoice", "--dbf", stock, "--nf", "009001", "--payment", "1", "--cfop", "5.202", "--model", "55"},
            {"migrate", "tirk", "--dbf", stock, "--from", tirk},
            {"maint", "filanca", "--dbf", stock, "--entries"},
            {"maint", "balance", "--dbf", stock},
            {"maint", "duplicates", "--dbf", stock},
            {"protocol", "--dbf", stock, "--xml", stock + QStringLiteral("/NFE/AUTORIZADAS"), "--from", "01/01/2024",
             "--to", "31/12/2024", "--fix"},
            // Last: it replaces the products the tools above read.
            {"migrate", "hx", "--dbf", stock, "--fdb", demo + QStringLiteral("/KQ/MIGRA/HX.FDB")},
        };
        // The tools run in list order, and each one must succeed before the index check runs.
        for (const QStringList& tool : tools) {
            const KqcliRun run = kqcli(tool);
            QVERIFY2(run.exitCode == 0, qPrintable(tool.join(u' ') + u'\n' + run.out + run.err));
        }
        // After all the writes, both demo folders must check without differences.
        for (const QString& folder : QStringList{stock, tirk}) {
            const KqcliRun check = kqcli({QStringLiteral("dbf"), QStringLiteral("check-index"), QStringLiteral("--dbf"), folder});
            QVERIFY2(check.exitCode == 0 && check.out.contains(QStringLiteral("sem diferenças")), qPrintable(check.out + check.err));
            // This proves that the .NTX named in the folder's settings is among the files checked.
            if (folder == tirk) QVERIFY2(check.out.contains(QStringLiteral("ncm.ntx")), qPrintable(check.out));
        }
    }
};

QTEST_GUILESS_MAIN(TestKqcliDbf)
#include "tst_kqcli_dbf.moc"

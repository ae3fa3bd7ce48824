/*
 * Builds a demo root once in a temporary directory and checks its folders, its settings INI and
 * its Firebird database. It also checks that the demo NFC-e files all pass kqcli verify-xml, and
 * tests building a second time and the kqcli sql command. initTestCase sets database_, which the
 * later tests read. Every test shares the one root, so a test that writes to the database either
 * undoes the change or leaves the values as they were.
 */
#include "KqcliRun.h"

#include "base/Error.h"
#include "demo/DemoFirebird.h"
#include "demo/DemoNfceFiles.h"
#include "demo/DemoRoot.h"
#include "firebird/FbConnection.h"
#include "settings/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using kq::sql::Value;

namespace {

// Runs the query with no parameters, fetching into one reused Row and pushing a copy of it each
// time.
std::vector<kq::sql::Row> rowsOf(kq::sql::Connection& db, const QString& sql) {
    auto result = db.query(sql, {});
    std::vector<kq::sql::Row> rows;
    kq::sql::Row row;
    while (result->fetch(row)) rows.push_back(row);
    return rows;
}

// Returns the first column of the first row, or a default Value when the query returns no rows.
Value single(kq::sql::Connection& db, const QString& sql) {
    const auto rows = rowsOf(db, sql);
    return rows.empty() ? Value() : rows.front().front();
}

}  // namespace

// The demo root a newcomer starts from, and kqcli over it.
class tst_DemoNfce : public QObject {
    Q_OBJECT

    QTemporaryDir root_;
    QString database_;

    // Uses the unchanged system environment and an empty working directory.
    static kq::test::KqcliRun runKqcli(const QStringList& args) {
        return kq::test::runKqcli(args, QProcessEnvironment::systemEnvironment(), {});
    }

private Q_SLOTS:
    void initTestCase() {
        // The folder is static so it outlives initTestCase and keeps existing while later tests
        // open the database. FIREBIRD_LOCK is set on this process.
        static QTemporaryDir lockFolder;
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lockFolder.path()));
        kq::demo::DemoOptions options;
        options.settingsFile = root_.filePath(QStringLiteral("prog/KQFerramentas.ini"));
        const QStringList report = kq::demo::buildDemoRoot(root_.path(), options);
        database_ = kq::demo::nfceDatabaseFile(root_.path());
        // The build report must name the database as created.
        QVERIFY2(report.join(QLatin1Char('\n')).contains(QStringLiteral("created ") + database_), qPrintable(report.join('\n')));
    }

    void foldersAndSettings() {
        QVERIFY(QFileInfo(root_.filePath(QStringLiteral("KQ/ESTOQUE"))).isDir());
        QVERIFY(QFileInfo(root_.filePath(QStringLiteral("KQ/orbel"))).isDir());
        QVERIFY(QFileInfo::exists(database_));
        QVERIFY(!QFileInfo::exists(database_ + QStringLiteral(".partial")));
        const kq::settings::IniFile ini(root_.filePath(QStringLiteral("prog/KQFerramentas.ini")));
        // Drive C maps to the root's absolute path, while the stored paths stay in Windows form.
        QCOMPARE(ini.readString(QStringLiteral("Unidades"), QStringLiteral("C")), QDir(root_.path()).absolutePath());
        QCOMPARE(ini.readString(QStringLiteral("CaminhoDBF"), QStringLiteral("cam")), QStringLiteral("C:\\KQ\\ESTOQUE"));
        QCOMPARE(ini.readString(QStringLiteral("CaminhoFDB"), QStringLiteral("cam")),
                 QStringLiteral("C:\\KQ\\ESTOQUE\\NFCE\\BD\\NFCE.FDB"));
        // The host key exists but is empty, so the read returns an empty string instead of the
        // default "x".
        QVERIFY(ini.valueExists(QStringLiteral("CaminhoFDB"), QStringLiteral("host")));
        QCOMPARE(ini.readString(QStringLiteral("CaminhoFDB"), QStringLiteral("host"), QStringLiteral("x")), QString());
    }

    void databaseContents() {
        kq::firebird::ConnectionSettings settings;
        settings.database = database_;
        kq::firebird::FbConnection db(settings);
        db.open();
        QCOMPARE(db.databaseCharset(), QStringLiteral("WIN1252"));
        QCOMPARE(db.activeCharset(), kq::firebird::Charset::Win1252);
        QCOMPARE(single(db, QStringLiteral("SELECT COUNT(*) FROM NFCE_CAPA")).toInt(), 3);

        // Every header's totals match its items and payments.
        const auto mismatches = rowsOf(db, QStringLiteral(
            "SELECT C.NUMERO_NF FROM NFCE_CAPA C WHERE C.SUBTOTAL <> (SELECT SUM(I.VLR_TOTAL) FROM NFCE_ITENS I "
            "WHERE I.COD_CAPA_NF = C.CODIGO) OR C.TOTAL <> (SELECT SUM(P.VLR_FORMA) FROM NFCE_PGTO P "
            "WHERE P.COD_CAPA_NF = C.CODIGO) OR C.VLR_ICMS <> (SELECT SUM(I.VLRICMS) FROM NFCE_ITENS I "
            "WHERE I.COD_CAPA_NF = C.CODIGO)"));
        // A header with no items gets a NULL sum, and a comparison with NULL is not true, so such
        // a header would not be listed.
        QCOMPARE(mismatches.size(), std::size_t(0));
        // Read as a decimal so the expected total compares as exact text, with no floating-point
        // rounding.
        QCOMPARE(single(db, QStringLiteral("SELECT SUM(TOTAL) FROM NFCE_CAPA")).toDecimal().toString(), QStringLiteral("167.18"));

        // Recipients come from arqclic; a document without one leaves the columns null.
        const auto recipients = rowsOf(db, QStringLiteral(
            "SELECT C.DEST_NOME, A.comerc FROM NFCE_CAPA C LEFT JOIN arqclic A ON A.cgc = C.DEST_CPF_CNPJ ORDER BY C.NUMERO_NF"));
        // Rows are ordered by invoice number. The first matches a customer, so both names are
        // equal. The second has no recipient, so its name is null.
        QCOMPARE(recipients.size(), std::size_t(3));
        QCOMPARE(recipients[0][0].toText(), QStringLiteral("PADARIA E CONFEITARIA SÃO JOSÉ LTDA"));
        QCOMPARE(recipients[0][1], recipients[0][0]);
        QVERIFY(recipients[1][0].isNull());
        QCOMPARE(single(db, QStringLiteral("SELECT DESC_FORMA FROM NFCE_PGTO WHERE COD_FORMA = 4")).toText(),
                 QStringLiteral("CARTÃO DE DEBITO"));

        // Products with an NCM that has a CEST row, and some whose NCM has none.
        QCOMPARE(single(db, QStringLiteral("SELECT COUNT(*) FROM ITENS I WHERE NOT EXISTS "
                                           "(SELECT 1 FROM CEST C WHERE C.NCM = I.CLFISCAL)")).toInt(), 2);
        // CODIG holds the code right-aligned in 13 characters.
        QCOMPARE(single(db, QStringLiteral("SELECT CODIG FROM ITENS WHERE CLFISCAL = '22011000'")).toText(),
                 QStringLiteral("         1001"));

        // The database gives the header key itself; the tools read it back as the largest one.
        db.execute(QStringLiteral("INSERT INTO NFCE_CAPA (NUMERO_NF, STATUS_NF) VALUES (9999, 'GERADA')"), {});
        // The insert gives no CODIGO, yet the largest key becomes 4, one past the three demo
        // headers.
        QCOMPARE(single(db, QStringLiteral("SELECT MAX(CODIGO) FROM NFCE_CAPA")).toInt(), 4);
        // Removing the row keeps the three-header state that the other tests expect.
        db.execute(QStringLiteral("DELETE FROM NFCE_CAPA WHERE NUMERO_NF = 9999"), {});
    }

    // The demo's NFC-e files, as the XML verification reads them: all authorised, none refused.
    void nfceFiles() {
        const QString folder = kq::demo::demoNfceFolder(root_.path());
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*.xml")}, QDir::Files).size(), kq::demo::kDemoNfceFiles);
        if (!QFileInfo(kq::test::kqcliPath()).isExecutable()) QSKIP("kqcli is not built");
        const kq::test::KqcliRun run = runKqcli({QStringLiteral("verify-xml"), folder, QStringLiteral("--from"), QStringLiteral("01/01/2024"),
                                  QStringLiteral("--to"), QStringLiteral("31/01/2024")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // The count is padded to four digits. For example, 7 files would give "AUTORIZADAS 0007 ".
        QVERIFY2(run.out.startsWith(QStringLiteral("AUTORIZADAS %1 ").arg(kq::demo::kDemoNfceFiles, 4, 10, QLatin1Char('0'))),
                 qPrintable(run.out));
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    }

    void existingPartsAreKeptOrRefused() {
        const QDateTime before = QFileInfo(database_).lastModified();
        QString error;
        try {
            // Default options on a root that already exists must throw, with a message containing
            // "already exists".
            kq::demo::buildDemoRoot(root_.path(), {});
        } catch (const kq::Error& e) {
            error = e.message();
        }
        QVERIFY2(error.contains(QStringLiteral("already exists")), qPrintable(error));

        kq::demo::DemoOptions options;
        options.ifMissing = true;
        options.settingsFile = root_.filePath(QStringLiteral("prog/KQFerramentas.ini"));
        const QString report = kq::demo::buildDemoRoot(root_.path(), options).join(QLatin1Char('\n'));
        QVERIFY2(report.contains(QStringLiteral("kept ") + database_), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("kept ") + options.settingsFile), qPrintable(report));
        // With ifMissing, the existing database is kept and its modification time does not change.
        QCOMPARE(QFileInfo(database_).lastModified(), before);
    }

    void kqcliSql_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        // The output is CSV with CRLF line ends and a header row. TOTAL keeps its two decimals as
        // 42.30, and the date is in ISO form.
        QTest::newRow("rows as CSV with exact numbers and ISO dates")
            << QStringList{"-n", "NUMERO=1201", "SELECT DEST_NOME, TOTAL, DATA_NF, HORA_NF FROM NFCE_CAPA WHERE NUMERO_NF = :NUMERO"}
            << "DEST_NOME,TOTAL,DATA_NF,HORA_NF\r\nPADARIA E CONFEITARIA SÃO JOSÉ LTDA,42.30,2024-03-12,10:41:07\r\n";
        QTest::newRow("text and date parameters")
            << QStringList{"-p", "FORMA=CARTÃO DE DEBITO", "-d", "DIA=2024-03-12",
                           "SELECT P.VLR_FORMA FROM NFCE_PGTO P JOIN NFCE_CAPA C ON C.CODIGO = P.COD_CAPA_NF "
                           "WHERE P.DESC_FORMA = :FORMA AND C.DATA_NF = :DIA"}
            << "VLR_FORMA\r\n35.00\r\n";
        // A field with a comma or quote is wrapped in quotes with its quotes doubled, and NULL
        // becomes an empty field.
        QTest::newRow("quotes, commas and NULL")
            << QStringList{"SELECT 'a,\"b\"' AS X, CAST(NULL AS INTEGER) AS N FROM RDB$DATABASE"}
            << "X,N\r\n\"a,\"\"b\"\"\",\r\n";
        // A command prints its affected-row count. Setting uf to its own value touches three rows
        // and changes no data.
        QTest::newRow("a command") << QStringList{"-p", "UF=SP", "UPDATE arqclic SET uf = :UF WHERE uf = :UF"}
                                   << "3 registro(s) afetado(s)\n";
    }
    void kqcliSql() {
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        if (!QFileInfo(kq::test::kqcliPath()).isExecutable()) QSKIP("kqcli is not built");
        const kq::test::KqcliRun run = runKqcli(QStringList{"sql", "--fdb", database_} + args);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(run.out, expected);
    }

    void kqcliSqlErrors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // @DB@ and @ROOT@ are placeholders that kqcliSqlErrors replaces with the database path and
        // the root path.
        QTest::newRow("unknown table") << QStringList{"--fdb", "@DB@", "SELECT * FROM NAO_EXISTE"} << "Table unknown - NAO_EXISTE";
        QTest::newRow("missing database") << QStringList{"--fdb", "@ROOT@/nada.fdb", "SELECT 1 FROM RDB$DATABASE"} << "I/O error";
        QTest::newRow("number that is none") << QStringList{"--fdb", "@DB@", "-n", "V=12x", "SELECT :V FROM RDB$DATABASE"} << "\"12x\" não é um número";
        // Without --fdb the error names the option.
        QTest::newRow("no database named") << QStringList{"SELECT 1"} << "--fdb";
        QTest::newRow("parameter without value") << QStringList{"--fdb", "@DB@", "SELECT 1 FROM RDB$DATABASE WHERE 1 = :X"} << "O parâmetro :X não tem valor";
    }
    void kqcliSqlErrors() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        if (!QFileInfo(kq::test::kqcliPath()).isExecutable()) QSKIP("kqcli is not built");
        for (QString& arg : args) arg.replace(QStringLiteral("@DB@"), database_).replace(QStringLiteral("@ROOT@"), root_.path());
        const kq::test::KqcliRun run = runKqcli(QStringList{"sql"} + args);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // A failed run writes nothing to standard output.
        QVERIFY(run.out.isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_DemoNfce)
#include "tst_demo_nfce.moc"

/*
 * Runs kqcli sql scripts against a two-row SALDOS table, once on a DBF folder and once on an
 * embedded Firebird database, with identical expectations for both. Each data row works in four
 * steps. It gets a fresh database from freshDatabase and runs the script. It checks the exit code
 * and the exact CSV output, and that the expected fragments of standard error appear in the given
 * order. Finally it runs a second kqcli SELECT to compare what SALDOS holds afterwards. Firebird
 * rows are skipped when no database can be created.
 */
#include "DbfFixtures.h"
#include "FbTestDatabase.h"
#include "KqcliRun.h"

#include "sql/ScriptRunner.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using kq::test::KqcliRun;

// kqcli sql with a script, on a DBF folder and on a Firebird database: each result printed as CSV, one line
// on standard error for every other statement, and a non-zero exit when a statement failed.
class TestKqcliSqlScript : public QObject {
    Q_OBJECT

    QTemporaryDir root_;
    // Created in initTestCase after the private Firebird lock is set up, and used only by the
    // firebird rows.
    std::unique_ptr<kq::test::FbTestDatabases> databases_;
    // Counter that gives each DBF row its own folder under root_, named dbf1, dbf2 and so on.
    int folders_ = 0;

    // A fresh database holding SALDOS (COD, QTD) = (1, 10), (2, 20); what --dbf or --fdb names.
    QStringList freshDatabase(const QString& engine) {
        if (engine == QLatin1String("dbf")) {
            const QString folder = root_.filePath(QStringLiteral("dbf%1").arg(++folders_));
            QDir().mkpath(folder);
            const QString table = QDir(folder).filePath(QStringLiteral("SALDOS.DBF"));
            kq::dbf::createTable(table, kq::dbf::TableFormat::DBase3,
                                 {{QStringLiteral("COD"), 'N', 4}, {QStringLiteral("QTD"), 'N', 6}}, 0x03);
            for (int cod : {1, 2}) kq::test::appendRecord(table, {kq::sql::Value(cod), kq::sql::Value(cod * 10)});
            return {QStringLiteral("--dbf"), folder};
        }
        auto settings = databases_->create(QStringLiteral("embedded"));
        // Returning an empty list tells scripts to skip this row.
        if (!settings) return {};
        auto db = kq::test::FbTestDatabases::open(*settings);
        db->execute(QStringLiteral("CREATE TABLE SALDOS (COD INTEGER, QTD INTEGER)"), {});
        db->execute(QStringLiteral("INSERT INTO SALDOS VALUES (1, 10)"), {});
        db->execute(QStringLiteral("INSERT INTO SALDOS VALUES (2, 20)"), {});
        return {QStringLiteral("--fdb"), settings->database};
    }

    static KqcliRun kqcli(const QStringList& database, const QString& script) {
        // The script text is the last argument, after the --dbf or --fdb pair.
        return kq::test::runKqcli(QStringList{QStringLiteral("sql")} + database + QStringList{script},
                                  QProcessEnvironment::systemEnvironment(), {});
    }

private Q_SLOTS:
    void initTestCase() {
        if (!QFileInfo(kq::test::kqcliPath()).isExecutable()) QSKIP("kqcli is not built");
        kq::test::usePrivateFirebirdLock();
        databases_ = std::make_unique<kq::test::FbTestDatabases>();
    }

    void scripts_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QStringList>("err");  // parts of standard error, in order
        QTest::addColumn<QString>("after");    // SALDOS afterwards
        // CSV output starts with the header and ends every line with \r\n, so this is the table
        // exactly as freshDatabase leaves it. A failure inside a transaction must restore it.
        // Outside a transaction, the DELETE before the failure stays, leaving only COD 2.
        const QString untouched = QStringLiteral("COD,QTD\r\n1,10\r\n2,20\r\n");
        // In the "two results" row, the semicolon inside the -- comment does not split a
        // statement. The two result sets are separated by an empty line, and no other statement
        // writes to standard error.
        for (const QString& engine : {QStringLiteral("dbf"), QStringLiteral("firebird")}) {
            // newRow returns a reference; taking its address lets each row be written as *row(...)
            // << .... Prefixing the engine keeps the names of the two loops' rows distinct.
            const auto row = [&](const char* name) { return &QTest::newRow(qPrintable(engine + u": " + name)); };
            *row("committed, rows last")
                << engine
                << "BEGIN TRANSACTION;\nUPDATE SALDOS SET QTD = QTD + 1;\nEND TRANSACTION;\n"
                   "SELECT COD, QTD FROM SALDOS ORDER BY COD;"
                << 0 << "COD,QTD\r\n1,11\r\n2,21\r\n"
                << QStringList{"comando 1: transação aberta\ncomando 2: 2 registro(s) afetado(s)\n"
                               "comando 3: transação confirmada\n"}
                << "COD,QTD\r\n1,11\r\n2,21\r\n";
            *row("two results") << engine
                                << "SELECT COD FROM SALDOS WHERE COD = 1; -- um; dois\nSELECT QTD FROM SALDOS WHERE COD = 2"
                                << 0 << "COD\r\n1\r\n\nQTD\r\n20\r\n" << QStringList{} << untouched;
            *row("a failing statement stops the script and undoes it")
                << engine << "BEGIN; UPDATE SALDOS SET QTD = 0; UPDATE NAO_EXISTE SET X = 1; COMMIT" << 1 << ""
                << QStringList{"comando 1: transação aberta\ncomando 2: 2 registro(s) afetado(s)\n",
                               "O comando 3 do script falhou", "A transação aberta pelo script foi desfeita"}
                << untouched;
            *row("outside a transaction the statements before a failure stay")
                << engine << "DELETE FROM SALDOS WHERE COD = 1; INSERT INTO NAO_EXISTE (X) VALUES (1); DELETE FROM SALDOS"
                << 1 << "" << QStringList{"comando 1: 1 registro(s) afetado(s)\n", "O comando 2 do script falhou"}
                << "COD,QTD\r\n2,20\r\n";
            *row("a transaction left open is rolled back") << engine << "BEGIN; DELETE FROM SALDOS" << 0 << ""
                                                           << QStringList{"comando 2: 2 registro(s) afetado(s)\n",
                                                                          kq::sql::ScriptRunner::rollbackNotice()}
                                                           << untouched;
            *row("nothing but comments") << engine << "-- nada\n;" << 1 << ""
                                         << QStringList{"não tem nenhum comando SQL"} << untouched;
        }
    }
    void scripts() {
        QFETCH(QString, engine);
        QFETCH(QString, script);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QStringList, err);
        QFETCH(QString, after);
        const QStringList database = freshDatabase(engine);
        // QSKIP here skips only the current data row.
        if (database.isEmpty()) QSKIP("no Firebird database");
        const KqcliRun run = kqcli(database, script);
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.err));
        QCOMPARE(run.out, out);
        // Each search starts where the previous part was found, so a part that appears only
        // earlier in the text fails the check.
        qsizetype from = 0;
        for (const QString& part : err) {
            from = run.err.indexOf(part, from);
            QVERIFY2(from >= 0, qPrintable(QStringLiteral("\"%1\" not in order in:\n%2").arg(part, run.err)));
        }
        // With no expected parts, standard error must be completely empty.
        if (err.isEmpty()) QCOMPARE(run.err, QString());
        // The table is read back by a separate kqcli run, so the check sees only what the script's
        // process left in the database.
        QCOMPARE(kqcli(database, QStringLiteral("SELECT COD, QTD FROM SALDOS ORDER BY COD")).out, after);
    }
};

QTEST_GUILESS_MAIN(TestKqcliSqlScript)
#include "tst_kqcli_sqlscript.moc"

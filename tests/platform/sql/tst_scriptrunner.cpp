/*
 * Runs split scripts through ScriptRunner against a DBF folder and against an embedded Firebird
 * database; initTestCase creates the same table T on both. Recorder turns each listener callback
 * into a line of text. runs compares that log, the ScriptError's number and message or the
 * rolledBack flag of the result, and the rows left in T. Each data row first empties T on its
 * engine, so cases do not see each other's rows.
 */
#include "FbTestDatabase.h"

#include "dbf/FolderConnection.h"
#include "dbf/TableCreator.h"
#include "sql/ScriptRunner.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using kq::sql::ScriptStatement;

namespace {

// Records what the runner reports; reads every result at once, but the last statement's, which it keeps
// until the end of the script or until the runner is about to roll back.
class Recorder : public kq::sql::ScriptListener {
public:
    // There is one entry per listener callback, in the order the runner made the calls.
    QStringList events;
    QStringList keptRows;  // the last statement's rows, read in beforeRollback() or at the end
    // This holds the last statement's result set open so it can be read later, either in
    // beforeRollback or after run returns.
    std::unique_ptr<kq::sql::ResultSet> kept;

    void rowsReturned(const ScriptStatement&, std::unique_ptr<kq::sql::ResultSet> rows, bool last) override {
        // Only the last statement's rows are kept; earlier results are read at once and logged as,
        // for example, "rows 1,2".
        if (last) {
            kept = std::move(rows);
            events << QStringLiteral("rows kept");
            return;
        }
        events << QStringLiteral("rows %1").arg(read(*rows).join(u','));
    }
    void rowsAffected(const ScriptStatement&, std::int64_t count) override {
        events << QStringLiteral("affected %1").arg(count);
    }
    void transactionEnded(const ScriptStatement& statement) override {
        // This callback also reports Begin; any kind other than Begin or Commit is logged as
        // rollback.
        events << (statement.kind == ScriptStatement::Kind::Begin    ? QStringLiteral("begin")
                   : statement.kind == ScriptStatement::Kind::Commit ? QStringLiteral("commit")
                                                                      : QStringLiteral("rollback"));
    }
    void beforeRollback() override {
        events << QStringLiteral("before rollback");
        // The kept rows are read now, while the rows written inside the transaction are still
        // there; the "left open" case expects 12 here.
        readKept();
    }
    void readKept() {
        if (kept) keptRows = read(*kept);
        // The kept result is reset even when it was empty, so a second readKept leaves keptRows as
        // it was.
        kept.reset();
    }

    static QStringList read(kq::sql::ResultSet& rows) {
        QStringList values;
        kq::sql::Row row;
        while (rows.fetch(row)) values << row.at(0).toText().trimmed();
        return values;
    }
};

// This is a case-sensitive prefix test, so a lowercase "select" does not match.
bool startsWithSelect(const QString& statement) { return statement.startsWith(QLatin1String("SELECT")); }

}  // namespace

// A script's statements run in order on one connection, on a DBF folder and on a Firebird database alike:
// the transaction words become the connection's transaction, a failing statement stops the script with its
// number, and a transaction the script leaves open is rolled back.
class TestScriptRunner : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    std::unique_ptr<kq::dbf::FolderConnection> dbf_;
    std::unique_ptr<kq::test::FbTestDatabases> databases_;
    std::unique_ptr<kq::firebird::FbConnection> firebird_;

    kq::sql::Connection& connection(const QString& engine) {
        // The cast gives both branches of the conditional the common type Connection&.
        return engine == QLatin1String("dbf") ? static_cast<kq::sql::Connection&>(*dbf_) : *firebird_;
    }

private Q_SLOTS:
    void initTestCase() {
        kq::dbf::createTable(QDir(folder_.path()).filePath(QStringLiteral("T.DBF")), kq::dbf::TableFormat::DBase3,
                             {{QStringLiteral("N"), 'N', 10, 0}}, 0x03);
        dbf_ = std::make_unique<kq::dbf::FolderConnection>(kq::dbf::FolderConnection::connectionString(folder_.path()));
        dbf_->open();
        // This is called before the Firebird database below is created.
        kq::test::usePrivateFirebirdLock();
        databases_ = std::make_unique<kq::test::FbTestDatabases>();
        auto settings = databases_->create(QStringLiteral("embedded"));
        // Unlike the connection contract, there is no skip here: without the embedded engine,
        // initTestCase fails.
        QVERIFY(settings);
        firebird_ = kq::test::FbTestDatabases::open(*settings);
        firebird_->execute(QStringLiteral("CREATE TABLE T (N INTEGER)"), {});
    }

    void runs_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("failedAt");       // 0: the script ran to its end
        QTest::addColumn<QString>("message");    // a part of the failure's message
        QTest::addColumn<bool>("rolledBack");    // the script left a transaction open
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("left");   // the table's rows afterwards
        // The table in this statement is not created on either engine, so it fails wherever it
        // appears.
        const QString bad = QStringLiteral("INSERT INTO NAO_EXISTE (N) VALUES (9)");
        for (const QString& engine : {QStringLiteral("dbf"), QStringLiteral("firebird")}) {
            // Each name gets its engine as a prefix, so every case below is listed once for DBF
            // and once for Firebird. In the "undoes" case the bad statement is number 4 (BEGIN,
            // INSERT, UPDATE, bad), so the 7 is rolled back and the 8 never runs. In "left open",
            // 12 is only seen through the kept cursor.
            const auto row = [&](const char* name) { return &QTest::newRow(qPrintable(engine + u": " + name)); };
            *row("commits") << engine
                            << "BEGIN; INSERT INTO T (N) VALUES (1); INSERT INTO T (N) VALUES (2); COMMIT;\n"
                               "SELECT N FROM T ORDER BY N; SELECT COUNT(*) FROM T"
                            << 0 << "" << false
                            << QStringList{"begin", "affected 1", "affected 1", "commit", "rows 1,2", "rows kept"}
                            << QStringList{"1", "2"};
            *row("FoxPro's spellings") << engine
                                       << "begin transaction\n;INSERT INTO T (N) VALUES (3);\nEnd Transaction"
                                       << 0 << "" << false << QStringList{"begin", "affected 1", "commit"}
                                       << QStringList{"3"};
            *row("WORK spellings") << engine << "BEGIN WORK; INSERT INTO T (N) VALUES (4); COMMIT WORK" << 0 << ""
                                   << false << QStringList{"begin", "affected 1", "commit"} << QStringList{"4"};
            *row("rolled back by the script") << engine
                                              << "BEGIN; INSERT INTO T (N) VALUES (5); ROLLBACK;"
                                                 "INSERT INTO T (N) VALUES (6)"
                                              << 0 << "" << false
                                              << QStringList{"begin", "affected 1", "rollback", "affected 1"}
                                              << QStringList{"6"};
            *row("a failing statement undoes the transaction")
                << engine << "BEGIN TRANSACTION; INSERT INTO T (N) VALUES (7); UPDATE T SET N = N + 1; " + bad +
                                 "; INSERT INTO T (N) VALUES (8); END TRANSACTION"
                << 4 << "O comando 4 do script falhou" << false
                << QStringList{"begin", "affected 1", "affected 1", "before rollback"} << QStringList{};
            *row("a failing second statement leaves nothing")
                << engine << "BEGIN; " + bad + "; COMMIT" << 2 << "A transação aberta pelo script foi desfeita"
                << false << QStringList{"begin", "before rollback"} << QStringList{};
            *row("outside a transaction what ran stays") << engine
                                                         << "INSERT INTO T (N) VALUES (10);" + bad +
                                                                ";INSERT INTO T (N) VALUES (11)"
                                                         << 2 << "continua gravado" << false
                                                         << QStringList{"affected 1"} << QStringList{"10"};
            *row("left open: rolled back at the end")
                << engine << "BEGIN; INSERT INTO T (N) VALUES (12); SELECT N FROM T" << 0 << "" << true
                << QStringList{"begin", "affected 1", "rows kept", "before rollback"} << QStringList{};
            *row("COMMIT without BEGIN fails") << engine << "INSERT INTO T (N) VALUES (13); COMMIT" << 2
                                               << "Não há transação aberta" << false << QStringList{"affected 1"}
                                               << QStringList{"13"};
            *row("BEGIN inside a transaction fails") << engine
                                                     << "BEGIN; INSERT INTO T (N) VALUES (14); BEGIN TRANSACTION"
                                                     << 3 << "não se aninham" << false
                                                     << QStringList{"begin", "affected 1", "before rollback"}
                                                     << QStringList{};
            *row("one statement fails with the engine's own message")
                << engine << bad + ";" << 1 << "O comando SQL falhou" << false << QStringList{} << QStringList{};
        }
    }
    void runs() {
        QFETCH(QString, engine);
        QFETCH(QString, script);
        QFETCH(int, failedAt);
        QFETCH(QString, message);
        QFETCH(bool, rolledBack);
        QFETCH(QStringList, events);
        QFETCH(QStringList, left);
        kq::sql::Connection& db = connection(engine);
        // T is emptied on this engine so that "left" reflects only this script.
        db.execute(QStringLiteral("DELETE FROM T"), {});
        // Each engine splits the script by its own dialect.
        const auto dialect = engine == QLatin1String("dbf") ? kq::sql::ScriptDialect::Dbf : kq::sql::ScriptDialect::Firebird;

        Recorder recorder;
        kq::sql::ScriptRunner runner(db, &startsWithSelect);
        try {
            const auto end = runner.run(kq::sql::splitScript(script, dialect), recorder);
            // Reaching this line means run threw no ScriptError, which is only correct when
            // failedAt is 0.
            QVERIFY2(failedAt == 0, "the script did not fail");
            QCOMPARE(end.rolledBack, rolledBack);
        } catch (const kq::sql::ScriptError& e) {
            QVERIFY2(failedAt != 0, qPrintable(e.message()));
            QCOMPARE(e.number(), failedAt);
            // A failure counts as rolled back exactly when beforeRollback was called, which is
            // when a transaction was open at that point.
            QCOMPARE(e.rolledBack(), events.contains(QStringLiteral("before rollback")));
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
            // When the first statement fails (here, the one-statement script), the message must
            // not contain the text "do script".
            QVERIFY2(failedAt > 1 || !e.message().contains(QLatin1String("do script")), qPrintable(e.message()));
        }
        QCOMPARE(recorder.events, events);
        // Every case ends with no transaction open, whether it was committed, rolled back by the
        // script, undone after a failure, or rolled back at the end.
        QVERIFY(!db.inTransaction());
        // The 12 was inserted in a transaction that was never closed; the kept cursor read it
        // before the final rollback removed it.
        if (rolledBack) QCOMPARE(recorder.keptRows, QStringList{"12"});  // read before the rollback took them

        // The result kept from the script is released before the table is read again.
        recorder.kept.reset();
        auto rows = db.query(QStringLiteral("SELECT N FROM T ORDER BY N"), {});
        QCOMPARE(Recorder::read(*rows), left);
    }

    // The rows the last statement kept are read after the script ended, where no rollback took them away.
    void lastRowsReadAfterTheScript() {
        // In contrast to "left open", there is no transaction here, so the inserted 20 stays and
        // can be read after run returns.
        Recorder recorder;
        kq::sql::ScriptRunner runner(*firebird_, &startsWithSelect);
        firebird_->execute(QStringLiteral("DELETE FROM T"), {});
        runner.run(kq::sql::splitScript(QStringLiteral("INSERT INTO T (N) VALUES (20); SELECT N FROM T"),
                                        kq::sql::ScriptDialect::Firebird),
                   recorder);
        // The kept result set is read only now, after run has returned.
        recorder.readKept();
        QCOMPARE(recorder.keptRows, QStringList{"20"});
    }
};

QTEST_GUILESS_MAIN(TestScriptRunner)
#include "tst_scriptrunner.moc"

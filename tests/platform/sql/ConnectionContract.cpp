/*
 * Engine-independent contract tests for sql::Connection, run on table T with columns N and TEXTO.
 * init obtains a fresh open connection from createConnection before each test and skips when that
 * gives none; cleanup drops it. Every test expects T to start empty. Failures are read through
 * errorOf, which turns a thrown kq::Error into its message so exact texts can be compared. Data
 * rows carry calls as std::function, letting one test body cover commit, rollback, query, execute
 * and the other operations.
 */
#include "ConnectionContract.h"

#include "base/Error.h"

#include <QTest>
#include <functional>

using ContractCall = std::function<void(kq::sql::Connection&)>;
// QTest columns need a registered metatype, so std::function can be stored in test data only after
// this declaration.
Q_DECLARE_METATYPE(ContractCall)

namespace kq::test {

namespace {

using Call = ContractCall;

// Answers an empty string when the action runs without error. Exceptions other than kq::Error are
// not caught and reach the test framework.
QString errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const kq::Error& e) {
        return e.message();
    }
    return {};
}

sql::Params params(std::initializer_list<std::pair<QString, sql::Value>> values) {
    sql::Params p;
    for (const auto& [name, value] : values) p.set(name, value);
    return p;
}

void commit(sql::Connection& db) { db.commit(); }
void rollback(sql::Connection& db) { db.rollback(); }

const QString kInsert = QStringLiteral("INSERT INTO T (N, TEXTO) VALUES (:N, :TEXTO)");

}  // namespace

// QSKIP here skips the current test, so each test on an unavailable engine is reported as skipped
// rather than failed.
void ConnectionContract::init() {
    db_ = createConnection();
    if (!db_) QSKIP("this engine is not available here (the private Firebird server: KQ_FB_SERVER_HOST is not set)");
    QVERIFY(db_->isOpen());
}

void ConnectionContract::cleanup() { db_.reset(); }

void ConnectionContract::insert(int n, const QString& texto) {
    // execute answers the number of affected rows, so a plain insert must report 1.
    QCOMPARE(db_->execute(kInsert, params({{"N", n}, {"TEXTO", texto}})), std::int64_t(1));
}

int ConnectionContract::count() {
    auto result = db_->query(QStringLiteral("SELECT COUNT(*) FROM T"), {});
    sql::Row row;
    // COUNT(*) always yields a row, so a missing row means the result object is broken and is
    // reported as an error.
    if (!result->fetch(row)) throw kq::Error(QStringLiteral("COUNT(*) gave no row"));
    return int(row.at(0).toInt());
}

void ConnectionContract::transactionEnds_data() {
    QTest::addColumn<Call>("end");
    QTest::addColumn<int>("statements");
    QTest::addColumn<int>("kept");
    QTest::newRow("commit keeps one statement") << Call(commit) << 1 << 1;
    QTest::newRow("commit keeps two statements") << Call(commit) << 2 << 2;
    QTest::newRow("rollback undoes one statement") << Call(rollback) << 1 << 0;
    QTest::newRow("rollback undoes two statements") << Call(rollback) << 2 << 0;
}

// Inside a transaction its statements are seen by the connection itself; after it, statements commit on
// their own again.
void ConnectionContract::transactionEnds() {
    QFETCH(Call, end);
    QFETCH(int, statements);
    QFETCH(int, kept);
    QVERIFY(!db_->inTransaction());
    db_->beginTransaction();
    QVERIFY(db_->inTransaction());
    // Within the transaction count() must already see the uncommitted rows.
    for (int i = 1; i <= statements; ++i) insert(i);
    QCOMPARE(count(), statements);
    end(*db_);
    QVERIFY(!db_->inTransaction());
    QCOMPARE(count(), kept);
    // Inserted after the transaction ended, so it must commit by itself. Reopening the connection
    // proves it survived: kept + 1 rows.
    insert(99);
    db_->close();
    db_->open();
    QCOMPARE(count(), kept + 1);
}

void ConnectionContract::endWithoutTransaction_data() {
    QTest::addColumn<Call>("end");
    QTest::newRow("commit") << Call(commit);
    QTest::newRow("rollback") << Call(rollback);
}

// Ending a transaction that is not there fails loudly and changes nothing: a commit that did not happen
// must not look like one.
void ConnectionContract::endWithoutTransaction() {
    QFETCH(Call, end);
    // Committed on its own before the failing call, so the count of 1 shows the failed end undid
    // nothing.
    insert(1);
    const QString error = errorOf([&] { end(*db_); });
    QVERIFY2(error.startsWith(QStringLiteral("Não há transação aberta em ") + db_->description()), qPrintable(error));
    QVERIFY(!db_->inTransaction());
    QCOMPARE(count(), 1);
}

// Transactions do not nest: a second begin fails and leaves the first one open and whole.
void ConnectionContract::nestedBegin() {
    db_->beginTransaction();
    insert(1);
    const QString error = errorOf([&] { db_->beginTransaction(); });
    // The first transaction is still usable after the refusal: insert(2) joins it and the rollback
    // removes both rows.
    QVERIFY2(error.startsWith(QStringLiteral("Já há uma transação aberta em ") + db_->description()), qPrintable(error));
    QVERIFY(db_->inTransaction());
    insert(2);
    db_->rollback();
    QCOMPARE(count(), 0);
}

void ConnectionContract::closeRollsBack() {
    insert(1);
    db_->beginTransaction();
    insert(2);
    // Closing with an open transaction discards insert(2), but insert(1), committed by itself
    // earlier, survives the reopen.
    db_->close();
    QVERIFY(!db_->isOpen());
    QVERIFY(!db_->inTransaction());
    db_->open();
    QVERIFY(!db_->inTransaction());
    QCOMPARE(count(), 1);
}

// An UPDATE that fails on its second row inside a transaction: its first row is put back, the transaction
// stays open, and a commit keeps the statements before it.
void ConnectionContract::failedStatementInTransaction() {
    db_->beginTransaction();
    insert(0, QStringLiteral("a"));
    insert(1, QStringLiteral("b"));
    // For N = 0 the product stays 0 and that row updates; for N = 1 it is 100000000000, which the
    // test expects to fail.
    const QString error =
        errorOf([&] { db_->execute(QStringLiteral("UPDATE T SET TEXTO = 'mudou', N = N * 100000000000"), {}); });
    QVERIFY2(!error.isEmpty(), "an overflowing update ran");
    QVERIFY(db_->inTransaction());
    const auto changed = [&] {
        auto result = db_->query(QStringLiteral("SELECT COUNT(*) FROM T WHERE TEXTO = 'mudou'"), {});
        sql::Row row;
        return result->fetch(row) ? row.at(0).toInt() : -1;
    };
    // Zero changed rows means the N = 0 row updated before the failure was put back, not left
    // half-done.
    QCOMPARE(changed(), 0);
    const QString commitError = errorOf([&] { db_->commit(); });
    // The commit must succeed although a statement inside the transaction failed, and must keep
    // both inserts.
    QVERIFY2(commitError.isEmpty(), qPrintable(commitError));
    QVERIFY(!db_->inTransaction());
    QCOMPARE(count(), 2);
    QCOMPARE(changed(), 0);
}

void ConnectionContract::missingParameter_data() {
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("statement");
    const QString select = QStringLiteral("SELECT N FROM T WHERE N = :N AND TEXTO = :TEXTO");
    // The parameter is given as lower-case n, and the expected message names only :TEXTO, so n is
    // accepted for :N.
    QTest::newRow("query") << Call([=](sql::Connection& db) { db.query(select, params({{"n", 1}})); }) << select;
    QTest::newRow("execute") << Call([](sql::Connection& db) { db.execute(kInsert, params({{"n", 1}})); }) << kInsert;
}

void ConnectionContract::missingParameter() {
    QFETCH(Call, call);
    QFETCH(QString, statement);
    const QString error = errorOf([&] { call(*db_); });
    QCOMPARE(error, QStringLiteral("O comando SQL falhou em %1.\nO parâmetro :TEXTO não tem valor.\nComando: %2")
                        .arg(db_->description(), statement));
    // The failed insert must leave T empty.
    QCOMPARE(count(), 0);
}

void ConnectionContract::errorNamesStatement_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("shown");
    const QString typed = QStringLiteral("SELECT N,\n       COLUNA_QUE_NAO_EXISTE\n  FROM T");
    QTest::newRow("as typed, line breaks kept") << typed << typed;
    QString longer = QStringLiteral("SELECT COLUNA_QUE_NAO_EXISTE FROM T WHERE N = 1");
    while (longer.size() <= sql::StatementError::kStatementShown) longer += QStringLiteral("\n   OR N = 2");
    QTest::newRow("cut when long") << longer << longer.left(sql::StatementError::kStatementShown) + QStringLiteral("...");
}

// The sentence, the engine's own text, and the statement as it was given.
void ConnectionContract::errorNamesStatement() {
    QFETCH(QString, statement);
    QFETCH(QString, shown);
    // The same statement is tried through query and through execute, and both must format the
    // error alike.
    for (const bool asQuery : {true, false}) {
        const QString error = errorOf([&] {
            if (asQuery) db_->query(statement, {});
            else db_->execute(statement, {});
        });
        const QString sentence = QStringLiteral("O comando SQL falhou em %1.\n").arg(db_->description());
        const QString tail = QStringLiteral("\nComando: ") + shown;
        QVERIFY2(error.startsWith(sentence) && error.endsWith(tail), qPrintable(error));
        // The middle part between the fixed sentence and the statement tail is the engine's text.
        // It is only checked to name the bad column, in any letter case.
        const QString engineText = error.mid(sentence.size(), error.size() - sentence.size() - tail.size());
        QVERIFY2(engineText.contains(QStringLiteral("COLUNA_QUE_NAO_EXISTE"), Qt::CaseInsensitive), qPrintable(error));
    }
}

void ConnectionContract::executeCounts_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("counted");
    // With rows N = 1, 2 and 3, N >= 2 matches two rows. The INSERT … SELECT copies all three. A
    // SELECT's count is its number of rows, here the two with N < 3.
    QTest::newRow("update some") << "UPDATE T SET TEXTO = 'y' WHERE N >= 2" << 2;
    QTest::newRow("update none") << "UPDATE T SET TEXTO = 'y' WHERE N > 10" << 0;
    QTest::newRow("delete one") << "DELETE FROM T WHERE N = 1" << 1;
    QTest::newRow("insert from a select") << "INSERT INTO T (N, TEXTO) SELECT N + 10, TEXTO FROM T" << 3;
    QTest::newRow("select gives its rows") << "SELECT N FROM T WHERE N < 3" << 2;
}

void ConnectionContract::executeCounts() {
    QFETCH(QString, statement);
    QFETCH(int, counted);
    for (int n = 1; n <= 3; ++n) insert(n);
    QCOMPARE(db_->execute(statement, {}), std::int64_t(counted));
    // The next statement counts only its own rows.
    QCOMPARE(db_->execute(QStringLiteral("UPDATE T SET TEXTO = 'z' WHERE N = 3"), {}), std::int64_t(1));
}

void ConnectionContract::resultAfterClose_data() {
    QTest::addColumn<bool>("inTransaction");
    QTest::newRow("auto-commit") << false;
    QTest::newRow("in a transaction") << true;
}

// A result cut short by close() says so instead of looking complete; one read to its end stays ended.
void ConnectionContract::resultAfterClose() {
    QFETCH(bool, inTransaction);
    // The rows are inserted before any transaction, so all three remain after the close in both
    // rows of data.
    for (int n = 1; n <= 3; ++n) insert(n);
    if (inTransaction) db_->beginTransaction();
    auto whole = db_->query(QStringLiteral("SELECT N FROM T WHERE N = 1"), {});
    sql::Row row;
    QVERIFY(whole->fetch(row));
    // This result was read to its end before close(), so it must simply stay ended rather than
    // report an error.
    QVERIFY(!whole->fetch(row));
    auto partial = db_->query(QStringLiteral("SELECT N FROM T ORDER BY N"), {});
    QVERIFY(partial->fetch(row));
    QCOMPARE(row.at(0).toInt(), 1);
    db_->close();
    const QString error = errorOf([&] { partial->fetch(row); });
    QVERIFY2(error.contains(QStringLiteral("foi fechada antes de o resultado ser lido até o fim")) &&
                 error.endsWith(QStringLiteral("Comando: SELECT N FROM T ORDER BY N")),
             qPrintable(error));
    QVERIFY(!whole->fetch(row));
    db_->open();
    // Reopening the connection does not revive a result cut off by close(); it keeps failing.
    QVERIFY(!errorOf([&] { partial->fetch(row); }).isEmpty());
    QCOMPARE(count(), 3);
}

void ConnectionContract::closedConnection_data() {
    QTest::addColumn<Call>("call");
    QTest::newRow("query") << Call([](sql::Connection& db) { db.query(QStringLiteral("SELECT N FROM T"), {}); });
    QTest::newRow("execute") << Call([](sql::Connection& db) { db.execute(QStringLiteral("DELETE FROM T"), {}); });
    QTest::newRow("begin") << Call([](sql::Connection& db) { db.beginTransaction(); });
    QTest::newRow("commit") << Call(commit);
    QTest::newRow("rollback") << Call(rollback);
    QTest::newRow("table fields") << Call([](sql::Connection& db) { db.tableFields(QStringLiteral("T")); });
}

void ConnectionContract::closedConnection() {
    QFETCH(Call, call);
    db_->close();
    // A second close() on a closed connection must not throw.
    db_->close();
    QVERIFY(!db_->isOpen());
    QVERIFY(!db_->inTransaction());
    const QString error = errorOf([&] { call(*db_); });
    QCOMPARE(error, QStringLiteral("A conexão com %1 não está aberta.").arg(db_->description()));
}

// Outside a transaction a reservation is refused, naming the table; inside one it lasts until the end and the
// transaction's own appends go through.
void ConnectionContract::reserveForAppend() {
    // The refusal must name table T and mention the transaction.
    const QString outside = errorOf([&] { db_->reserveForAppend(QStringLiteral("T")); });
    QVERIFY2(outside.contains(QStringLiteral("tabela T ")) && outside.contains(QStringLiteral("transação")), qPrintable(outside));
    QVERIFY(!db_->inTransaction());
    db_->beginTransaction();
    // After the reservation the transaction's own inserts still succeed, and commit ends it with
    // both rows kept.
    db_->reserveForAppend(QStringLiteral("T"));
    insert(1);
    insert(2);
    db_->commit();
    QVERIFY(!db_->inTransaction());
    QCOMPARE(count(), 2);
}

}  // namespace kq::test

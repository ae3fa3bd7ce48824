/*
 * Runs the shared connection contract against three engines: a DBF folder, an embedded Firebird
 * database and a Firebird server. Each subclass's createConnection builds a fresh database holding
 * table T on every call and stores what backs it in a member, so the next call replaces the
 * previous holder. main runs each engine's test object in turn and adds up their failure counts
 * into the exit code.
 */
#include "ConnectionContract.h"
#include "FbTestDatabase.h"

#include "base/Error.h"
#include "dbf/FolderConnection.h"
#include "dbf/TableCreator.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

class DbfFolderContract : public kq::test::ConnectionContract {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder_;

    // The QTemporaryDir lives in folder_ and not on the stack because it removes its directory
    // when destroyed, which would pull the table away from the open connection.
    std::unique_ptr<kq::sql::Connection> createConnection() override {
        folder_ = std::make_unique<QTemporaryDir>();
        kq::dbf::createTable(QDir(folder_->path()).filePath(QStringLiteral("T.DBF")), kq::dbf::TableFormat::DBase3,
                             {{QStringLiteral("N"), 'N', 10, 0}, {QStringLiteral("TEXTO"), 'C', 20, 0}}, 0x03);
        auto connection =
            std::make_unique<kq::dbf::FolderConnection>(kq::dbf::FolderConnection::connectionString(folder_->path()));
        connection->open();
        return connection;
    }

private Q_SLOTS:
    // An INSERT ... SELECT that fails on its second row inside a transaction: the row it appended first is
    // marked deleted, the earlier statements stay and the transaction commits them.
    void failedAppendInTransaction() {
        auto db = createConnection();
        const auto insert = [&](int n) {
            kq::sql::Params params;
            params.set(QStringLiteral("N"), n);
            db->execute(QStringLiteral("INSERT INTO T (N, TEXTO) VALUES (:N, 'a')"), params);
        };
        db->beginTransaction();
        insert(0);
        insert(1);
        // The SELECT reads rows 0 and 1: 0 * 100000000000 is 0 and fits N's 10 digits, but 1 *
        // 100000000000 has 12 digits, so the first appended row succeeds and the second fails.
        QVERIFY_THROWS_EXCEPTION(
            kq::Error, db->execute(QStringLiteral("INSERT INTO T (N, TEXTO) SELECT N * 100000000000, 'b' FROM T"), {}));
        // The failed statement leaves the transaction open, so the later insert and the commit
        // still apply.
        QVERIFY(db->inTransaction());
        insert(2);
        db->commit();
        // The three 'a' rows (0, 1 and 2) survive, and the 'b' row appended before the failure is
        // no longer counted.
        QCOMPARE(db->execute(QStringLiteral("SELECT N FROM T WHERE TEXTO = 'a'"), {}), std::int64_t(3));
        QCOMPARE(db->execute(QStringLiteral("SELECT N FROM T WHERE TEXTO = 'b'"), {}), std::int64_t(0));
    }
};

class FirebirdContract : public kq::test::ConnectionContract {
protected:
    explicit FirebirdContract(QString target) : target_(std::move(target)) {}

private:
    QString target_;
    std::unique_ptr<kq::test::FbTestDatabases> databases_;

    // A fresh FbTestDatabases is made on each call; when create gives no settings for this target,
    // nullptr makes the contract skip the test.
    std::unique_ptr<kq::sql::Connection> createConnection() override {
        databases_ = std::make_unique<kq::test::FbTestDatabases>();
        const auto settings = databases_->create(target_);
        if (!settings) return nullptr;
        auto connection = kq::test::FbTestDatabases::open(*settings);
        // Firebird gets T through DDL, with the same columns that the DBF engine gets from
        // createTable.
        connection->execute(QStringLiteral("CREATE TABLE T (N INTEGER, TEXTO VARCHAR(20))"), {});
        return connection;
    }
};

class EmbeddedFirebirdContract : public FirebirdContract {
    Q_OBJECT

public:
    EmbeddedFirebirdContract() : FirebirdContract(QStringLiteral("embedded")) {}
};

// Skipped without the private server (KQ_FB_SERVER_* not set).
class ServerFirebirdContract : public FirebirdContract {
    Q_OBJECT

public:
    ServerFirebirdContract() : FirebirdContract(QStringLiteral("server")) {}
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // This is called before any engine object can create a Firebird database.
    kq::test::usePrivateFirebirdLock();
    DbfFolderContract dbf;
    EmbeddedFirebirdContract embedded;
    ServerFirebirdContract server;
    int failures = 0;
    // Every engine gets the same command-line arguments, and because the failure counts are added,
    // the exit code is non-zero when any engine fails.
    for (QObject* engine : std::initializer_list<QObject*>{&dbf, &embedded, &server})
        failures += QTest::qExec(engine, argc, argv);
    return failures;
}

#include "tst_connection_contract.moc"

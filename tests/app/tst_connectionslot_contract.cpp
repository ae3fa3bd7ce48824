/*
 * Runs the shared ConnectionContract cases against an app::ConnectionSlot named "FDB" that has an
 * embedded Firebird database behind it, then adds two checks that only a slot has.
 * createConnection builds a new set of test databases on each call, puts one opened database
 * behind a new slot and creates table T, which the contract's cases use. replaceEndsResults shows
 * that putting a new connection behind the slot ends the rows read through the old one. emptySlot
 * pins the exact error texts a slot gives when nothing has been put behind it.
 */
#include "ConnectionContract.h"
#include "FbTestDatabase.h"

#include "app/ConnectionSlot.h"
#include "base/Error.h"

#include <QTest>

// The main window's slot keeps the promises of the connection behind it, here the embedded Firebird one.
class ConnectionSlotContract : public kq::test::ConnectionContract {
    Q_OBJECT

    std::unique_ptr<kq::test::FbTestDatabases> databases_;

    std::unique_ptr<kq::sql::Connection> createConnection() override {
        // Assigning here destroys the databases made by the previous call, so each contract case
        // gets its own set.
        databases_ = std::make_unique<kq::test::FbTestDatabases>();
        auto slot = std::make_unique<kq::app::ConnectionSlot>(QStringLiteral("FDB"));
        slot->replace(kq::test::FbTestDatabases::open(*databases_->create(QStringLiteral("embedded"))));
        slot->execute(QStringLiteral("CREATE TABLE T (N INTEGER, TEXTO VARCHAR(20))"), {});
        return slot;
    }

public:
    // Set in the constructor, before any test slot creates or opens a database.
    ConnectionSlotContract() { kq::test::usePrivateFirebirdLock(); }

private Q_SLOTS:
    // Putting another connection behind the slot ends what was read through the old one.
    void replaceEndsResults() {
        kq::app::ConnectionSlot slot(QStringLiteral("FDB"));
        slot.replace(kq::test::FbTestDatabases::open(*databases_->create(QStringLiteral("embedded"))));
        auto rows = slot.query(QStringLiteral("SELECT 1 FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE"), {});
        kq::sql::Row row;
        QVERIFY(rows->fetch(row));
        slot.replace(kq::test::FbTestDatabases::open(*databases_->create(QStringLiteral("embedded"))));
        QVERIFY(slot.isOpen());
        // The old cursor throws StatementError rather than going on to read its second row.
        QVERIFY_THROWS_EXCEPTION(kq::sql::StatementError, rows->fetch(row));
    }

    void emptySlot() {
        kq::app::ConnectionSlot slot(QStringLiteral("FDB"));
        QVERIFY(!slot.isOpen());
        QVERIFY(!slot.inTransaction());
        // Closing an empty slot is allowed and throws nothing; open and execute do throw, each
        // with its own message.
        slot.close();
        try {
            slot.open();
            QFAIL("an empty slot opened");
        } catch (const kq::Error& e) {
            QCOMPARE(e.message(), QStringLiteral("A conexão FDB não foi configurada."));
        }
        try {
            slot.execute(QStringLiteral("DELETE FROM T"), {});
            QFAIL("an empty slot ran a statement");
        } catch (const kq::Error& e) {
            QCOMPARE(e.message(), QStringLiteral("A conexão com FDB (não configurada) não está aberta."));
        }
    }
};

QTEST_GUILESS_MAIN(ConnectionSlotContract)
#include "tst_connectionslot_contract.moc"

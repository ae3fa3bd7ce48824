/*
 * Runs this process against other processes sharing a temporary DBF folder. Two dbf_writer
 * children append and update concurrently, and the test checks what they left. LockHolder starts a
 * python3 child that takes a one-byte fcntl lock or an exclusive flock and keeps it until the
 * holder is destroyed. probeLock starts a short-lived python3 child that only reports whether a
 * one-byte lock could be taken. Each lock test skips itself when python3 could not take or probe
 * the lock, so a missing interpreter yields a skip and not a failure.
 */
#include "DbfFixtures.h"
#include "RowsText.h"
#include "dbf/index/IndexMaintainer.h"
#include "base/Error.h"
#include "dbf/Bytes.h"
#include "dbf/FolderConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace kq;
using test::queryText;
using dbf::FolderConnection;
using dbf::TableFormat;

namespace {

// Another program holding a one-byte lock (a classic fcntl lock, as the xBase programs on Linux take) or
// an exclusive flock (Harbour's exclusive open) on a file until it is killed.
class LockHolder {
public:
    // The script uses LOCK_NB, so it fails at once if the lock is already taken. The holder is
    // then not ready, and the test skips.
    LockHolder(const QString& path, const QString& how, quint64 offset) {
        process_.start(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral("-c"), QStringLiteral(R"(
import sys, fcntl, os, time
fd = os.open(sys.argv[1], os.O_RDWR)
if sys.argv[2] == 'flock':
    fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
else:
    fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB, 1, int(sys.argv[3]))
print('locked', flush=True)
time.sleep(60)
)"),
                        path, how, QString::number(offset)});
        // Ready only when the child's first output, within 20 seconds, starts with "locked". A
        // child that dies or prints an error leaves ready_ false.
        ready_ = process_.waitForReadyRead(20000) && process_.readAll().startsWith("locked");
    }
    // Killing the child ends its locks. The tests declare the holder after their QTemporaryDir, so
    // the lock goes before the folder is removed.
    ~LockHolder() {
        process_.kill();
        process_.waitForFinished();
    }
    bool ready() const { return ready_; }

private:
    QProcess process_;
    bool ready_ = false;
};

// Whether another program could take a one-byte lock of the file now: "free" or "held".
QString probeLock(const QString& path, quint64 offset) {
    // The probe tries a non-blocking lockf on one byte from its own process, so only a lock held
    // by another process, such as ours, makes it print "held". The probe's own lock ends when it
    // exits.
    QProcess probe;
    probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import sys, fcntl, os
fd = os.open(sys.argv[1], os.O_RDWR)
try:
    fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB, 1, int(sys.argv[2]))
    print('free')
except OSError:
    print('held')
)"), path, QString::number(offset)});
    probe.waitForFinished(20000);
    // Answers an empty string when python3 did not run or printed nothing; heldAppendLock treats
    // that as a reason to skip.
    return QString::fromLatin1(probe.readAllStandardOutput()).trimmed();
}

}  // namespace

class TestDbfConcurrency : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Two writer processes append 5,000 rows each and update the same records: nothing is lost or torn and
    // the header count matches the file.
    void twoWritersAppendAndUpdate() {
        // LOG receives every insert; COUNTERS gets five records at zero for the writers' shared
        // updates.
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("LOG.DBF"));
        dbf::createTable(log, TableFormat::DBase3,
                         {{QStringLiteral("WRITER"), 'N', 2}, {QStringLiteral("SEQ"), 'N', 6},
                          {QStringLiteral("PAYLOAD"), 'C', 60}},
                         0x03);
        const QString counters = dir.filePath(QStringLiteral("COUNTERS.DBF"));
        dbf::createTable(counters, TableFormat::DBase3, {{QStringLiteral("N"), 'N', 8}}, 0x03);
        // Writer row i updates rowid 1 + (i / 10) % 5, so all five records are touched. For
        // example, i = 40 gives rowid 1 and i = 50 gives rowid 2.
        for (int i = 0; i < 5; ++i) test::appendRecord(counters, {0});

        // dbf_writer is expected to be built next to this test binary.
        const QString writer = QCoreApplication::applicationDirPath() + QStringLiteral("/dbf_writer");
        const int perWriter = 5000;
        QProcess a, b;
        // Both writers start before either is waited for, so their appends and updates overlap.
        a.start(writer, {dir.path(), QStringLiteral("1"), QString::number(perWriter)});
        b.start(writer, {dir.path(), QStringLiteral("2"), QString::number(perWriter)});
        QVERIFY(a.waitForFinished(300000));
        QVERIFY(b.waitForFinished(300000));
        QVERIFY2(a.exitCode() == 0, a.readAllStandardError().constData());
        QVERIFY2(b.exitCode() == 0, b.readAllStandardError().constData());

        FolderConnection c(FolderConnection::connectionString(dir.path()));
        c.open();
        // Per writer, 5000 rows and 5000 distinct SEQ values from 1 to 5000 mean no insert was
        // lost or written twice.
        QCOMPARE(queryText(c, QStringLiteral("SELECT WRITER, COUNT(*), COUNT(DISTINCT SEQ), MIN(SEQ), MAX(SEQ) FROM LOG "
                                             "GROUP BY WRITER")),
                 QStringLiteral("1|5000|5000|1|5000;2|5000|5000|1|5000"));
        // Rebuilds each payload the way the writer formats it. For writer 2 and SEQ 15 that is
        // "W2-S15-W2-S15-W2-S15-", so a torn record shows up as a mismatch.
        QCOMPARE(queryText(c, QStringLiteral("SELECT COUNT(*) FROM LOG WHERE PAYLOAD <> "
                                             "REPLICATE('W' || WRITER || '-S' || SEQ || '-', 3)")),
                 QStringLiteral("0"));
        // Each writer updates on every tenth row, 500 times, giving a sum of 1000. A lost update
        // would make the sum lower.
        QCOMPARE(queryText(c, QStringLiteral("SELECT SUM(N) FROM COUNTERS")), QString::number(2 * perWriter / 10));
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray header = file.read(32);
        const auto* h = reinterpret_cast<const uchar*>(header.constData());
        // The record count is the 32-bit little-endian value at header offset 4.
        QCOMPARE(dbf::readLe32(h + 4), quint32(2 * perWriter));
        // The header length sits at offset 8 and the record length at offset 10. With a 69-byte
        // record (flag byte plus 2 + 6 + 60), 10000 records give 690001 bytes after the header.
        QCOMPARE(file.size() - dbf::readLe16(h + 8), qint64(2 * perWriter) * dbf::readLe16(h + 10) + 1);  // + EOF mark
    }

    // A record another program holds locked makes our update wait, then fail with a clear error; the lock
    // offset follows the table's scheme.
    void lockedRecordFailsAfterWaiting_data() {
        QTest::addColumn<bool>("withCdx");
        QTest::addColumn<quint64>("offset");
        // The lock byte for record 2 is the Clipper base plus 2 in one row and 2 below 0x7FFFFFFE
        // in the other, matching the scheme each table uses.
        QTest::newRow("Clipper record 2") << false << quint64(1000000000ull + 2);
        QTest::newRow("FoxPro with CDX record 2") << true << quint64(0x7FFFFFFEull - 2);
    }
    void lockedRecordFailsAfterWaiting() {
        QFETCH(bool, withCdx);
        QFETCH(quint64, offset);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ITENS.DBF"));
        dbf::createTable(path, TableFormat::DBase3, {{QStringLiteral("N"), 'N', 4}}, 0x03);
        for (int i = 1; i <= 3; ++i) test::appendRecord(path, {i});
        // Giving the table a CDX index is what selects the second row's lock scheme.
        if (withCdx) {
            dbf::DbfTable table(path, QStringLiteral("ITENS"), {});
            dbf::index::createCdx(table, dir.filePath(QStringLiteral("ITENS.CDX")),
                                  {{.name = QStringLiteral("N"), .expression = QStringLiteral("N")}});
        }
        LockHolder holder(path, QStringLiteral("record"), offset);
        if (!holder.ready()) QSKIP("python3 could not take the lock");
        dbf::FolderOptions options;
        // The wait is 700 ms, and the check below asks for at least 600 ms, which leaves room for
        // timer granularity.
        options.lockWaitMs = 700;
        FolderConnection c(FolderConnection::connectionString(dir.path()), options);
        c.open();
        QCOMPARE(c.execute(QStringLiteral("UPDATE ITENS SET N = 10 WHERE N = 1"), {}), 1);  // record 1 is free
        QElapsedTimer timer;
        timer.start();
        try {
            // This touches every record, so it must reach the locked record 2 after rewriting
            // record 1.
            c.execute(QStringLiteral("UPDATE ITENS SET N = N + 100"), {});
            QFAIL("the update wrote a locked record");
        } catch (const kq::Error& e) {
            QVERIFY(timer.elapsed() >= 600);
            QVERIFY2(e.message().contains(QStringLiteral("O registro 2 da tabela ITENS")) &&
                         e.message().contains(QStringLiteral("está bloqueado por outro programa")),
                     qPrintable(e.message()));
        }
        // Record 1 was written before record 2 failed: the statement is undone.
        QCOMPARE(queryText(c, QStringLiteral("SELECT N FROM ITENS")), QStringLiteral("10;2;3"));
    }

    // The append lock a transaction holds outlasts its statements, so that no other program appends between
    // what the transaction read and what it appends; the transaction's end frees it. Only a transaction holds it.
    void heldAppendLock_data() {
        QTest::addColumn<bool>("commit");
        QTest::addColumn<QString>("rows");
        QTest::newRow("commit") << true << "1;2";
        QTest::newRow("rollback") << false << "1";
    }
    void heldAppendLock() {
        QFETCH(bool, commit);
        QFETCH(QString, rows);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ITENS.DBF"));
        dbf::createTable(path, TableFormat::DBase3, {{QStringLiteral("N"), 'N', 4}}, 0x03);
        test::appendRecord(path, {1});
        const quint64 header = 1000000000ull;  // the Clipper scheme's header lock
        FolderConnection c(FolderConnection::connectionString(dir.path()));
        c.open();
        // Outside a transaction the reservation is refused, since only a transaction may hold the
        // append lock.
        QVERIFY_THROWS_EXCEPTION(kq::Error, c.reserveForAppend(QStringLiteral("ITENS")));
        c.beginTransaction();
        c.reserveForAppend(QStringLiteral("ITENS"));
        // An empty answer means python3 could not probe, so the test skips and does not fail.
        if (probeLock(path, header).isEmpty()) QSKIP("python3 could not probe the lock");
        QCOMPARE(probeLock(path, header), QStringLiteral("held"));
        c.execute(QStringLiteral("INSERT INTO ITENS (N) VALUES (2)"), {});
        // Still held after the INSERT statement ends, because the lock belongs to the transaction,
        // not the statement.
        QCOMPARE(probeLock(path, header), QStringLiteral("held"));
        if (commit) c.commit();
        else c.rollback();
        // Commit and rollback both free the lock; only the row content differs, as in the data
        // rows.
        QCOMPARE(probeLock(path, header), QStringLiteral("free"));
        QCOMPARE(queryText(c, QStringLiteral("SELECT N FROM ITENS")), rows);
    }

    // The folder is opened before the flock is taken, so only the later read meets the exclusive
    // use and must fail naming it.
    void exclusiveOpenByAnotherProgram() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ITENS.DBF"));
        dbf::createTable(path, TableFormat::DBase3, {{QStringLiteral("N"), 'N', 4}}, 0x03);
        test::appendRecord(path, {1});
        FolderConnection c(FolderConnection::connectionString(dir.path()));
        c.open();
        LockHolder holder(path, QStringLiteral("flock"), 0);
        if (!holder.ready()) QSKIP("python3 could not take the lock");
        try {
            queryText(c, QStringLiteral("SELECT N FROM ITENS"));
            QFAIL("a table in exclusive use was read");
        } catch (const kq::Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("uso exclusivo")), qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestDbfConcurrency)
#include "tst_dbf_concurrency.moc"

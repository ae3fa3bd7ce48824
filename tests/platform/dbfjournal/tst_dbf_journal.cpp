// Transactions of a folder connection: the journal's file format, a statement undone by itself inside a
// transaction, a lock that cannot be had, and the roll-back of a transaction whose program never ended it.
#include "DbfFixtures.h"
#include "base/Error.h"
#include "dbf/DbfTable.h"
#include "dbf/FolderConnection.h"
#include "dbf/Journal.h"
#include "dbf/JournalFormat.h"
#include "dbf/index/IndexMaintainer.h"
#include "dbf/index/TableIndexes.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace kq;
using test::queryText;
using dbf::FolderConnection;
namespace journal = dbf::journal;

namespace {

QStringList journals(const QString& folder) {
    return QDir(folder).entryList({QString::fromLatin1(journal::kFilePrefix) + u'*'}, QDir::Files | QDir::Hidden);
}

// A folder with ITENS (N, TEXTO) holding records 1, 2 and 3.
struct Folder {
    QTemporaryDir dir;
    QString itens = dir.filePath(QStringLiteral("ITENS.DBF"));
    Folder() {
        dbf::createTable(itens, dbf::TableFormat::DBase3, {{QStringLiteral("N"), 'N', 6}, {QStringLiteral("TEXTO"), 'C', 10}},
                         0x03);
        for (int i = 1; i <= 3; ++i) test::appendRecord(itens, {i, QStringLiteral("r%1").arg(i)});
    }
    std::unique_ptr<FolderConnection> open(int lockWaitMs = 5000) {
        dbf::FolderOptions options;
        options.lockWaitMs = lockWaitMs;
        auto c = std::make_unique<FolderConnection>(FolderConnection::connectionString(dir.path()), options);
        c->open();
        return c;
    }
};

// Gives ITENS a structural CDX on N and an NTX on TEXTO, which the table's writes keep from then on.
void addIndexes(const Folder& f) {
    dbf::index::createStructuralCdx(f.itens, {{.name = QStringLiteral("N"), .expression = QStringLiteral("N")}});
    dbf::DbfTable table(f.itens, QStringLiteral("ITENS"), {});
    dbf::index::createNtx(table, f.dir.filePath(QStringLiteral("ITENSTXT.NTX")),
                          {.name = QStringLiteral("ITENSTXT"), .expression = QStringLiteral("UPPER(TEXTO)")});
}

QStringList indexMismatches(const QString& table) {
    QStringList lines;
    for (const auto& check : dbf::index::checkTableIndexes(table)) lines += check.mismatches;
    return lines;
}

QByteArray encoded(const std::vector<journal::Entry>& entries) {
    QByteArray bytes = journal::fileStart();
    for (const auto& e : entries) bytes += journal::encode(e);
    return bytes;
}

// A program that died in the middle of a transaction: its writes reached the file, its journal stays.
using Writes = std::function<void(dbf::DbfTable&)>;
void abandonTransaction(const QString& folder, const QString& path, const Writes& writes) {
    dbf::Journal log(folder);
    dbf::DbfTable table(path, QStringLiteral("ITENS"), {});
    table.beginTransaction(&log);
    writes(table);
    table.finish(true);
}

void rewrite(dbf::DbfTable& t, quint32 number, const QString& text) {
    QByteArray image = t.lockRecord(number);
    t.encode(1, text, image, false);
    t.writeRecord(number, image);
}

void appendText(dbf::DbfTable& t, const QString& text) {
    QByteArray image = t.codec().blankRecord();
    t.encode(0, 9, image, true);
    t.encode(1, text, image, true);
    t.append(image);
}

}  // namespace

class TstDbfJournal : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Entries read back whole; a file cut anywhere inside an entry or with a flipped byte answers the
    // entries before it.
    void formatReadsWholeEntries_data() {
        QTest::addColumn<int>("cut");       // bytes removed from the end
        QTest::addColumn<int>("flipAt");    // -1: none; else a byte flipped, counted from the end
        QTest::addColumn<int>("expected");  // entries read
        QTest::newRow("whole") << 0 << -1 << 3;
        QTest::newRow("last entry cut by one byte") << 1 << -1 << 2;
        QTest::newRow("last entry's head only") << 30 << -1 << 2;
        QTest::newRow("last entry's checksum wrong") << 0 << 1 << 2;
        QTest::newRow("second entry's bytes cut") << 47 << -1 << 1;
    }
    void formatReadsWholeEntries() {
        QFETCH(int, cut);
        QFETCH(int, flipAt);
        QFETCH(int, expected);
        const std::vector<journal::Entry> entries{{journal::Kind::Table, 7, 0, "ITENS.DBF"},
                                                  {journal::Kind::Before, 7, 70000, QByteArray(20, 'x')},
                                                  {journal::Kind::Append, 7, 12, QByteArray(30, 'y')}};
        QByteArray bytes = encoded(entries);
        bytes.chop(cut);
        if (flipAt >= 0) bytes[bytes.size() - 1 - flipAt] = char(bytes.at(bytes.size() - 1 - flipAt) ^ 0x40);
        const auto read = journal::decode(bytes);
        QCOMPARE(int(read.size()), expected);
        for (int i = 0; i < expected; ++i) {
            QCOMPARE(read[i].kind, entries[i].kind);
            QCOMPARE(read[i].table, entries[i].table);
            QCOMPARE(read[i].record, entries[i].record);
            QCOMPARE(read[i].data, entries[i].data);
        }
        QVERIFY(journal::decode(QByteArray("not a journal") + bytes).empty());
    }

    void commitAndRollback_data() {
        QTest::addColumn<bool>("commit");
        QTest::addColumn<QString>("expected");
        QTest::newRow("commit") << true << QStringLiteral("1|r1;20|mudou;3|r3;4|novo");
        QTest::newRow("rollback") << false << QStringLiteral("1|r1;2|r2;3|r3");
    }
    void commitAndRollback() {
        QFETCH(bool, commit);
        QFETCH(QString, expected);
        Folder f;
        auto c = f.open();
        c->beginTransaction();
        c->execute(QStringLiteral("UPDATE ITENS SET N = 20, TEXTO = 'mudou' WHERE N = 2"), {});
        c->execute(QStringLiteral("INSERT INTO ITENS (N, TEXTO) VALUES (4, 'novo')"), {});
        QCOMPARE(queryText(*c, QStringLiteral("SELECT N FROM ITENS WHERE N > 3")), QStringLiteral("20;4"));
        QCOMPARE(journals(f.dir.path()).size(), 1);
        if (commit) c->commit();
        else c->rollback();
        QVERIFY(journals(f.dir.path()).isEmpty());
        QCOMPARE(queryText(*c, QStringLiteral("SELECT N, TEXTO FROM ITENS")), expected);
        QVERIFY(c->tableNames().contains(QStringLiteral("ITENS")));
        QCOMPARE(c->tableNames().size(), 1);
    }

    // A statement that fails in the middle undoes its own writes; the transaction goes on.
    void failedStatementKeepsTransaction() {
        Folder f;
        auto c = f.open();
        c->beginTransaction();
        c->execute(QStringLiteral("UPDATE ITENS SET TEXTO = 'antes' WHERE N = 1"), {});
        QVERIFY_THROWS_EXCEPTION(Error, c->execute(QStringLiteral("UPDATE ITENS SET TEXTO = 'falhou', N = N * 1000000"), {}));
        QVERIFY(c->inTransaction());
        c->execute(QStringLiteral("UPDATE ITENS SET TEXTO = 'depois' WHERE N = 3"), {});
        c->commit();
        QCOMPARE(queryText(*c, QStringLiteral("SELECT N, TEXTO FROM ITENS")), QStringLiteral("1|antes;2|r2;3|depois"));
    }

    // Another connection keeps record 2 locked: the wait runs out, the error names table and record, and
    // the whole transaction is rolled back.
    void lockThatCannotBeHadRollsBack() {
        Folder f;
        auto holder = f.open();
        holder->beginTransaction();
        holder->execute(QStringLiteral("UPDATE ITENS SET TEXTO = 'preso' WHERE N = 2"), {});
        auto c = f.open(300);
        c->beginTransaction();
        c->execute(QStringLiteral("INSERT INTO ITENS (N, TEXTO) VALUES (4, 'novo')"), {});
        try {
            c->execute(QStringLiteral("UPDATE ITENS SET TEXTO = 'x' WHERE N = 2"), {});
            QFAIL("a locked record was written");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("O registro 2 da tabela ITENS")) &&
                         e.message().contains(QStringLiteral("está bloqueado por outro programa")) &&
                         e.message().contains(QStringLiteral("A transação foi desfeita por inteiro")),
                     qPrintable(e.message()));
        }
        QVERIFY(!c->inTransaction());
        holder->rollback();
        QCOMPARE(queryText(*c, QStringLiteral("SELECT N, TEXTO FROM ITENS")), QStringLiteral("1|r1;2|r2;3|r3"));
    }

    void rollsBackAbandonedTransaction_data() {
        QTest::addColumn<Writes>("writes");
        QTest::addColumn<int>("cut");  // bytes cut from the journal's end, as a crash while it was written
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("restored");
        QTest::addColumn<bool>("indexed");  // the table has a CDX and an NTX, rebuilt after the restore
        QTest::newRow("changed records") << Writes([](dbf::DbfTable& t) {
            rewrite(t, 1, QStringLiteral("x"));
            rewrite(t, 3, QStringLiteral("y"));
        }) << 0 << QStringLiteral("1|r1;2|r2;3|r3") << true << false;
        QTest::newRow("changed records, indexed") << Writes([](dbf::DbfTable& t) {
            rewrite(t, 1, QStringLiteral("x"));
            rewrite(t, 3, QStringLiteral("y"));
        }) << 0 << QStringLiteral("1|r1;2|r2;3|r3") << true << true;
        QTest::newRow("appended, then changed, indexed") << Writes([](dbf::DbfTable& t) {
            appendText(t, QStringLiteral("novo"));
            t.finish(true);
            rewrite(t, 4, QStringLiteral("mudou"));
            rewrite(t, 2, QStringLiteral("a"));
        }) << 0 << QStringLiteral("1|r1;2|r2;3|r3") << true << true;
        QTest::newRow("record changed twice") << Writes([](dbf::DbfTable& t) {
            rewrite(t, 2, QStringLiteral("x"));
            t.finish(true);
            rewrite(t, 2, QStringLiteral("y"));
        }) << 0 << QStringLiteral("1|r1;2|r2;3|r3") << true << false;
        QTest::newRow("appended, then changed") << Writes([](dbf::DbfTable& t) {
            appendText(t, QStringLiteral("novo"));
            appendText(t, QStringLiteral("outro"));
            t.finish(true);
            rewrite(t, 5, QStringLiteral("mudou"));
        }) << 0 << QStringLiteral("1|r1;2|r2;3|r3") << true << false;
        QTest::newRow("journal cut inside its last entry") << Writes([](dbf::DbfTable& t) {
            rewrite(t, 1, QStringLiteral("x"));
            rewrite(t, 3, QStringLiteral("y"));
        }) << 5 << QStringLiteral("1|r1;2|r2;3|y") << true << false;
        QTest::newRow("nothing written") << Writes([](dbf::DbfTable&) {}) << 0 << QStringLiteral("1|r1;2|r2;3|r3") << false
                                         << false;
        QTest::newRow("nothing written, indexed") << Writes([](dbf::DbfTable&) {}) << 0 << QStringLiteral("1|r1;2|r2;3|r3")
                                                  << false << true;
    }
    void rollsBackAbandonedTransaction() {
        QFETCH(Writes, writes);
        QFETCH(int, cut);
        QFETCH(QString, expected);
        QFETCH(bool, restored);
        QFETCH(bool, indexed);
        Folder f;
        if (indexed) addIndexes(f);
        abandonTransaction(f.dir.path(), f.itens, writes);
        const QStringList left = journals(f.dir.path());
        QCOMPARE(left.size(), restored ? 1 : 0);
        if (cut) {
            QFile file(f.dir.filePath(left.first()));
            QVERIFY(file.resize(file.size() - cut));
        }
        auto c = f.open();
        QCOMPARE(queryText(*c, QStringLiteral("SELECT N, TEXTO FROM ITENS")), expected);
        QVERIFY(journals(f.dir.path()).isEmpty());
        if (restored)
            QVERIFY2(c->recoveryNotice().contains(QStringLiteral("Tabelas restauradas: ITENS.")), qPrintable(c->recoveryNotice()));
        // What the main window shows at start comes through the general connection.
        QCOMPARE(static_cast<const sql::Connection&>(*c).openNotice(), c->recoveryNotice());
        if (!restored) QCOMPARE(c->recoveryNotice(), QString());
        if (!indexed) return;
        QCOMPARE(indexMismatches(f.itens), QStringList());
        QCOMPARE(c->recoveryNotice().contains(QStringLiteral("Índices reconstruídos: ITENS.")), restored);
    }

    // A record another program appended where our append never arrived is not ours to delete.
    void leavesAnotherProgramsAppend() {
        Folder f;
        {
            dbf::Journal log(f.dir.path());
            log.noteAppend(QStringLiteral("ITENS.DBF"), 4, QByteArray(17, 'z'));
            log.sync();
        }
        test::appendRecord(f.itens, {4, QStringLiteral("alheio")});
        auto c = f.open();
        QCOMPARE(queryText(*c, QStringLiteral("SELECT N, TEXTO FROM ITENS")), QStringLiteral("1|r1;2|r2;3|r3;4|alheio"));
        QCOMPARE(c->recoveryNotice(), QString());
    }

    // The journal of a connection that is still working is not touched by another open of the folder. (The
    // append goes out at its statement's end, the header lock being the statement's own, and the update's
    // queued record with it: so the journal is on disk.)
    void leavesLiveTransaction() {
        Folder f;
        auto owner = f.open();
        owner->beginTransaction();
        owner->execute(QStringLiteral("UPDATE ITENS SET TEXTO = 'vivo' WHERE N = 1"), {});
        owner->execute(QStringLiteral("INSERT INTO ITENS (N, TEXTO) VALUES (9, 'novo')"), {});
        auto other = f.open();
        QCOMPARE(other->recoveryNotice(), QString());
        QCOMPARE(journals(f.dir.path()).size(), 1);
        owner->commit();
        QCOMPARE(queryText(*other, QStringLiteral("SELECT TEXTO FROM ITENS WHERE N = 1")), QStringLiteral("vivo"));
    }
};

QTEST_GUILESS_MAIN(TstDbfJournal)
#include "tst_dbf_journal.moc"

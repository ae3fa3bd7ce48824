// The engine's own writes keep a table's .CDX and .NTX files true: after every kind of statement, inside and
// outside transactions, rolled back or not, each tag equals what its expressions give over the table.
#include "TestFiles.h"
#include "base/Decimal.h"
#include "base/Error.h"
#include "dbf/DbfTable.h"
#include "dbf/FolderConnection.h"
#include "dbf/TableCreator.h"
#include "dbf/index/FolderIndexSettings.h"
#include "dbf/index/IndexMaintainer.h"
#include "dbf/index/IndexOracle.h"
#include "dbf/index/TableIndexFiles.h"
#include "dbf/index/TableIndexes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kq;
using namespace kq::dbf::index;

namespace {

// Joins the mismatch lines of every index file check into one list; an empty list means every tag
// agrees with the table.
QStringList mismatches(const QString& tablePath) {
    QStringList lines;
    for (const IndexFileCheck& check : checkTableIndexes(tablePath)) lines += check.mismatches;
    return lines;
}

// Index files older than their table are not trusted by reads: the engine's writes, those that move no key
// included, leave them no older.
QStringList olderIndexes(const QString& tablePath) {
    QStringList older;
    // Only files strictly older than the table are reported; an equal modification time passes.
    const QDateTime table = QFileInfo(tablePath).lastModified();
    for (const QString& path : tableIndexFiles(tablePath))
        if (QFileInfo(path).lastModified() < table) older << path;
    return older;
}

// Makes 60 records and then the indexes over them, so that each test starts from indexes that
// match.
void writeTable(const QString& path) {
    dbf::createTable(path, dbf::TableFormat::VisualFoxPro,
                     {{QStringLiteral("CODIGO"), 'C', 8}, {QStringLiteral("NOME"), 'C', 20},
                      {QStringLiteral("VALOR"), 'N', 10, 2}, {QStringLiteral("DATA"), 'D'}, {QStringLiteral("OBS"), 'C', 10}},
                     0x03);
    dbf::DbfTable table(path, QStringLiteral("ITENS"), {});
    for (int i = 1; i <= 60; ++i) {
        QByteArray image = table.codec().blankRecord();
        // CODIGO is C plus three digits of i*7 mod 100. For example, i=1 gives C007, i=2 gives
        // C014 and i=15 gives C005. Since 7 and 100 share no factor, all 60 codes differ.
        table.encode(0, QStringLiteral("C%1").arg(i * 7 % 100, 3, 10, QLatin1Char('0')), image, true);
        // Only 13 names repeat here. LEFT(NOME,9) makes "Produto 1", "Produto 10", "Produto 11"
        // and "Produto 12" one key, which the unique PREFIXO tag holds once.
        table.encode(1, QStringLiteral("Produto %1").arg(i % 13), image, true);
        // VALOR runs from -8 to 8. It is 0 where i mod 17 is 8, that is i = 8, 25, 42 and 59.
        table.encode(2, Decimal::fromInt(i % 17 - 8), image, true);
        table.encode(3, QDate(2024, 1, 1).addDays(i % 7), image, true);
        // Every tenth record is deleted, so the ATIVOS tag, filtered on !DELETED(), starts without
        // them.
        if (i % 10 == 0) image[0] = '*';
        table.append(image);
    }
    // The appends are finished before the CDX and NTX are built from the table.
    table.finish(true);
    createCdx(table, QFileInfo(path).dir().filePath(QStringLiteral("ITENS.CDX")),
              {{.name = QStringLiteral("CODIGO"), .expression = QStringLiteral("CODIGO")},
               {.name = QStringLiteral("NOMEDATA"), .expression = QStringLiteral("UPPER(NOME)+DTOS(DATA)")},
               {.name = QStringLiteral("VALOR"), .expression = QStringLiteral("VALOR"), .descending = true},
               {.name = QStringLiteral("PREFIXO"), .expression = QStringLiteral("LEFT(NOME,9)"), .unique = true},
               {.name = QStringLiteral("ATIVOS"), .expression = QStringLiteral("CODIGO"),
                .forExpression = QStringLiteral("!DELETED()")}});
    createNtx(table, QFileInfo(path).dir().filePath(QStringLiteral("ITENS1.NTX")),
              {.name = QStringLiteral("ITENS1"), .expression = QStringLiteral("STR(VALOR,10,2)+CODIGO")});
}


// SHA-1 of the whole file, or an empty array when the file cannot be opened.
QByteArray digestOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
}

// Alone: each statement commits by itself. Committed, RolledBack: one transaction. StatementsUndone: inside a
// transaction that commits, statements that fail after writing records (an update, an append) are undone.
// UndoneAlone: the same failing statements, each on its own.
enum class Mode { Alone, Committed, RolledBack, StatementsUndone, UndoneAlone };

// Statements that write records 8 (VALOR 0) and then fail at record 9, whose VALOR does not fit the field.
const QStringList kFailingStatements = {
    QStringLiteral("UPDATE ITENS SET CODIGO = 'F', NOME = 'Falhou', VALOR = VALOR * 1000000000 WHERE VALOR >= 0"),
    QStringLiteral("INSERT INTO ITENS (CODIGO, NOME, VALOR) SELECT 'F' + CODIGO, NOME, VALOR * 1000000000 FROM ITENS "
                   "WHERE VALOR >= 0"),
};

// Each failing statement must throw and still leave every tag matching and no index file older, in
// whatever transaction the connection is in.
void runFailing(dbf::FolderConnection& connection, const QString& table) {
    for (const QString& statement : kFailingStatements) {
        // Record 9 has VALOR 1, and 1 * 1000000000 does not fit N(10,2), so each statement fails
        // after it has written record 8.
        QVERIFY_THROWS_EXCEPTION(Error, connection.execute(statement, {}));
        QCOMPARE(mismatches(table), QStringList());
        QCOMPARE(olderIndexes(table), QStringList());
    }
}

}  // namespace

class TestIndexedEngineWrites : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writesKeepIndexes_data() {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<int>("mode");
        // Each case below runs in all five modes, giving 40 rows.
        const QList<QPair<const char*, QStringList>> cases = {
            {"append", {QStringLiteral("INSERT INTO ITENS (CODIGO, NOME, VALOR, DATA) VALUES ('N001', 'Novo', 5, {^2024-02-01})")}},
            {"appends of one prefix", {QStringLiteral("INSERT INTO ITENS (CODIGO, NOME) VALUES ('C0071', 'Produto 1x')"),
                                       QStringLiteral("INSERT INTO ITENS (CODIGO, NOME) VALUES ('C0072', 'Produto 1y')"),
                                       QStringLiteral("INSERT INTO ITENS (CODIGO, NOME) VALUES ('C0073', 'Produto 1z')")}},
            // 14,400 records: the queue is written out in the middle of the statement.
            {"many appends", {QStringLiteral("INSERT INTO ITENS (CODIGO, NOME, VALOR) SELECT B.CODIGO + SUBSTR(A.CODIGO, 2), "
                                             "A.NOME, B.VALOR FROM ITENS A, ITENS B, ITENS C WHERE C.VALOR = 0")}},
            {"key update", {QStringLiteral("UPDATE ITENS SET CODIGO = 'Z', VALOR = VALOR * 3 WHERE VALOR > 2")}},
            {"non-key update", {QStringLiteral("UPDATE ITENS SET OBS = 'x' WHERE CODIGO = 'C014'")}},
            {"delete", {QStringLiteral("DELETE FROM ITENS WHERE VALOR < 0")}},
            {"unique key holder changes", {QStringLiteral("UPDATE ITENS SET NOME = 'Outro' WHERE NOME = 'Produto 1'")}},
            {"mixed", {QStringLiteral("INSERT INTO ITENS (CODIGO, NOME, VALOR) VALUES ('A1', 'Produto 5', -3)"),
                       QStringLiteral("UPDATE ITENS SET NOME = 'Produto 99' WHERE CODIGO LIKE 'C02%'"),
                       QStringLiteral("DELETE FROM ITENS WHERE NOME = 'Produto 3'")}},
        };
        for (const auto& [name, statements] : cases) {
            QTest::addRow("%s, alone", name) << statements << int(Mode::Alone);
            QTest::addRow("%s, committed", name) << statements << int(Mode::Committed);
            QTest::addRow("%s, rolled back", name) << statements << int(Mode::RolledBack);
            QTest::addRow("%s, failed statements undone", name) << statements << int(Mode::StatementsUndone);
            QTest::addRow("%s, failed statements undone alone", name) << statements << int(Mode::UndoneAlone);
        }
    }

    void writesKeepIndexes() {
        QFETCH(QStringList, statements);
        QFETCH(int, mode);
        QTemporaryDir dir;
        const QString table = dir.filePath(QStringLiteral("ITENS.DBF"));
        writeTable(table);
        QCOMPARE(mismatches(table), QStringList());
        const QByteArray before = digestOf(table);
        {
            dbf::FolderConnection connection(dbf::FolderConnection::connectionString(dir.path()));
            connection.open();
            // Committed, RolledBack and StatementsUndone run inside one transaction; Alone and
            // UndoneAlone commit each statement by itself.
            const bool inTransaction = mode != int(Mode::Alone) && mode != int(Mode::UndoneAlone);
            if (inTransaction) connection.beginTransaction();
            for (const QString& statement : statements) {
                connection.execute(statement, {});
                // The indexes must already match after each statement, even inside an open
                // transaction.
                QCOMPARE(mismatches(table), QStringList());
                QCOMPARE(olderIndexes(table), QStringList());
            }
            if (mode == int(Mode::StatementsUndone) || mode == int(Mode::UndoneAlone)) {
                runFailing(connection, table);
                // A failed QCOMPARE inside runFailing returns only from runFailing, so the test
                // stops here.
                if (QTest::currentTestFailed()) return;
            }
            if (mode == int(Mode::Committed) || mode == int(Mode::StatementsUndone)) connection.commit();
            // Alone and UndoneAlone have no transaction to end. The connection is then closed at
            // the end of the block, before the final checks.
            if (mode == int(Mode::RolledBack)) connection.rollback();
        }
        QCOMPARE(mismatches(table), QStringList());
        QCOMPARE(olderIndexes(table), QStringList());
        // Every mode but RolledBack must have changed the table's bytes. Rolled back, the digest
        // is not compared.
        if (mode != int(Mode::RolledBack)) QVERIFY(digestOf(table) != before);
    }

    // Two programs append and change keys in turns: each sees by the headers' counters that the other wrote and
    // reads the index afresh, so that neither writes back pages it held from before.
    void tablesTakingTurnsKeepOneIndex() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ITENS.DBF"));
        writeTable(path);
        // Two handles on one file. The first writes on even turns and the second on odd ones, and
        // each is finished before the other writes.
        dbf::DbfTable first(path, QStringLiteral("ITENS"), {});
        dbf::DbfTable second(path, QStringLiteral("ITENS"), {});
        for (int turn = 0; turn < 30; ++turn) {
            dbf::DbfTable& table = turn % 2 ? second : first;
            QByteArray image = table.codec().blankRecord();
            table.encode(0, QStringLiteral("T%1").arg(turn), image, true);
            table.encode(1, QStringLiteral("Vez %1").arg(turn % 4), image, true);
            table.encode(2, Decimal::fromInt(turn - 15), image, true);
            table.append(image);
            if (turn > 0) {
                // After the 60 records from writeTable, turn t appends record 60 + t + 1. Record
                // 60 + t is therefore the one the other handle appended in the previous turn; for
                // example, turn 1 changes record 61.
                const quint32 byTheOther = 60 + quint32(turn);
                QByteArray record = table.lockRecord(byTheOther);
                table.encode(0, QStringLiteral("U%1").arg(turn), record, true);
                table.writeRecord(byTheOther, record);
            }
            table.finish(true);
            // Checked after every turn, so a stale page written back by either handle would show
            // at once.
            QCOMPARE(mismatches(path), QStringList());
        }
    }

    // Tags the folder's settings name candidates refuse, through SQL, a key another record holds: in the index,
    // or among the records of the same statement or transaction not yet in it. A key given up earlier in the
    // same transaction may be taken.
    void candidateTagsRefuseDuplicates_data() {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("refusal");  // empty: every statement runs
        // C007 is the code of record 1, and C014, used below, is the code of record 2.
        QTest::newRow("insert of a held key")
            << QStringList{QStringLiteral("INSERT INTO ITENS (CODIGO, NOME) VALUES ('C007', 'Outro')")} << QStringLiteral("\"C007\"");
        QTest::newRow("update to a held key")
            << QStringList{QStringLiteral("UPDATE ITENS SET CODIGO = 'C007' WHERE CODIGO = 'C014'")} << QStringLiteral("\"C007\"");
        QTest::newRow("two new records of one key")
            << QStringList{QStringLiteral("INSERT INTO ITENS (CODIGO, NOME) SELECT 'N1', NOME FROM ITENS WHERE VALOR = 0")}
            << QStringLiteral("\"N1\"");
        QTest::newRow("a key given up, then taken")
            << QStringList{QStringLiteral("UPDATE ITENS SET CODIGO = 'X007' WHERE CODIGO = 'C007'"),
                           QStringLiteral("UPDATE ITENS SET CODIGO = 'C007' WHERE CODIGO = 'C014'")} << QString();
        QTest::newRow("a new key, then a second record with it")
            << QStringList{QStringLiteral("INSERT INTO ITENS (CODIGO, NOME) VALUES ('N2', 'Novo')"),
                           QStringLiteral("UPDATE ITENS SET CODIGO = 'N2' WHERE CODIGO = 'C014'")} << QStringLiteral("\"N2\"");
    }

    void candidateTagsRefuseDuplicates() {
        QFETCH(QStringList, statements);
        QFETCH(QString, refusal);
        // Each case runs twice, on a fresh folder each time: first statement by statement, then
        // inside one transaction.
        for (const bool inTransaction : {false, true}) {
            QTemporaryDir dir;
            const QString table = dir.filePath(QStringLiteral("ITENS.DBF"));
            writeTable(table);
            // The section and the tag are written in lower case; the refusals below expect the
            // CODIGO tag to be named anyway.
            QVERIFY(test::writeFile(dir.filePath(kFolderIndexSettingsFile), "[itens]\r\nCANDIDATAS=codigo\r\n"));
            dbf::FolderConnection connection(dbf::FolderConnection::connectionString(dir.path()));
            connection.open();
            if (inTransaction) connection.beginTransaction();
            QString error;
            try {
                for (const QString& statement : statements) connection.execute(statement, {});
            } catch (const Error& e) {
                error = e.message();
            }
            if (refusal.isEmpty()) {
                QVERIFY2(error.isEmpty(), qPrintable(error));
            } else {
                // A refusal must quote the key in double quotes and name the tag.
                QVERIFY2(error.contains(refusal) && error.contains(QStringLiteral("CODIGO")), qPrintable(error));
            }
            // The transaction is committed even after a refusal, and the grouped query then proves
            // that no code is held twice.
            if (inTransaction) connection.commit();
            QCOMPARE(mismatches(table), QStringList());
            const auto codes = connection.query(QStringLiteral("SELECT CODIGO, COUNT(*) AS N FROM ITENS GROUP BY CODIGO HAVING COUNT(*) > 1"), {});
            sql::Row row;
            QVERIFY2(!codes->fetch(row), "two records hold one code");
        }
    }

    // An .NTX file the folder's settings name for a table is kept as those named after it are; one the folder
    // lacks, or a name outside the folder, stops the write before the table changes.
    void ntxNamedInTheSettings_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("refusal");
        // PORCODIGO.NTX is not named after the table, so only these settings make it one of the
        // table's files.
        QTest::newRow("named and present") << QByteArray("[ITENS]\r\nNTX=PORCODIGO.NTX\r\n") << QString();
        QTest::newRow("named in other case") << QByteArray("[Itens]\r\nntx = porcodigo.ntx\r\n") << QString();
        // Names are split on commas with spaces around them; FALTA.NTX does not exist in the
        // folder.
        QTest::newRow("named and absent") << QByteArray("[ITENS]\r\nNTX=PORCODIGO.NTX, FALTA.NTX\r\n") << QStringLiteral("FALTA.NTX");
        QTest::newRow("outside the folder") << QByteArray("[ITENS]\r\nNTX=../PORCODIGO.NTX\r\n") << QStringLiteral("../PORCODIGO.NTX");
    }

    void ntxNamedInTheSettings() {
        QFETCH(QByteArray, settings);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        const QString table = dir.filePath(QStringLiteral("ITENS.DBF"));
        writeTable(table);
        const QString ntx = dir.filePath(QStringLiteral("PORCODIGO.NTX"));
        {
            dbf::DbfTable opened(table, QStringLiteral("ITENS"), {});
            // Built in its own block so that this handle is closed before the settings and the
            // connection are used.
            createNtx(opened, ntx, {.name = QStringLiteral("PORCODIGO"), .expression = QStringLiteral("CODIGO")});
        }
        QVERIFY(test::writeFile(dir.filePath(kFolderIndexSettingsFile), settings));
        const QByteArray before = digestOf(table);
        dbf::FolderConnection connection(dbf::FolderConnection::connectionString(dir.path()));
        connection.open();
        try {
            connection.execute(QStringLiteral("INSERT INTO ITENS (CODIGO, NOME) VALUES ('N001', 'Novo')"), {});
            QVERIFY2(refusal.isEmpty(), "the insert ran");
        } catch (const Error& e) {
            QVERIFY2(!refusal.isEmpty() && e.message().contains(refusal), qPrintable(e.message()));
            // A refused insert must leave the table's bytes exactly as they were.
            QCOMPARE(digestOf(table), before);
            return;
        }
        QVERIFY(tableIndexFiles(table).contains(ntx));
        QCOMPARE(mismatches(table), QStringList());
        dbf::DbfTable opened(table, QStringLiteral("ITENS"), {});
        // The named NTX is checked directly as well, beside the check over all of the table's
        // files.
        QVERIFY(checkIndex(opened, ntx).isEmpty());
    }

    // A tag whose expression the engine cannot evaluate stops the write before the table changes.
    void unknownExpressionStopsTheWrite() {
        QTemporaryDir dir;
        const QString table = dir.filePath(QStringLiteral("ITENS.DBF"));
        writeTable(table);
        QFile cdx(dir.filePath(QStringLiteral("ITENS.CDX")));
        QVERIFY(cdx.open(QIODevice::ReadWrite));
        QByteArray bytes = cdx.readAll();
        // Finds the NOMEDATA tag's expression text in the raw CDX bytes.
        const qsizetype at = bytes.indexOf("UPPER(NOME)+DTOS(DATA)");
        QVERIFY(at > 0);
        // The replacement has the same length as the text it overwrites, so no other byte of the
        // file moves.
        bytes.replace(at, 5, "UPPRR");
        QVERIFY(cdx.seek(0) && cdx.write(bytes) == bytes.size());
        cdx.close();
        const QByteArray before = digestOf(table);
        dbf::FolderConnection connection(dbf::FolderConnection::connectionString(dir.path()));
        connection.open();
        try {
            connection.execute(QStringLiteral("UPDATE ITENS SET OBS = 'x'"), {});
            QFAIL("the update ran");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("NOMEDATA")) && e.message().contains(QStringLiteral("UPPRR(NOME)+DTOS(DATA)")),
                     qPrintable(e.message()));
        }
        // The update covers every record, yet the refusal comes before any of them is written.
        QCOMPARE(digestOf(table), before);
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestIndexedEngineWrites)
#include "tst_dbfindex_engine.moc"

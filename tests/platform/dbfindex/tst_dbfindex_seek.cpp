// Statements whose conditions a tag can serve give the same rows, in the same order, as a scan of the same table
// without index files; a tag the table outgrew (written without its index) is not trusted.
#include "IndexFixture.h"

#include "base/Error.h"
#include "dbf/DbfTable.h"
#include "dbf/FolderConnection.h"
#include "dbf/TableCreator.h"
#include "dbf/index/IndexMaintainer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kq;
using namespace kq::dbf::index;

namespace {

// Runs each WHERE condition against a folder where ITENS has index files and against a copy with
// none, and requires the same rows as text, in the same order. writeTable fills 300 records with
// blank, right-aligned and repeated codes, mixed-case and empty names, null dates and deleted
// records. Folders writes the table once, copies the DBF, and only then writes the CDX or NTX tags
// beside the first copy. Further slots check a self-join, a seek by parameter, seeks inside an
// open transaction, and that a tag older than its table is not used.
const QStringList kNames = {QStringLiteral("Ana Souza"), QStringLiteral("ana souza"), QStringLiteral("Bruno Lima"),
                            QStringLiteral("Carla Dias"), QStringLiteral("Carlos Melo"), QStringLiteral("Édson Reis"),
                            QString(), QStringLiteral("Ana")};

// Codes of one prefix in several shapes: left-aligned, right-aligned (leading blanks) and blank.
QString codeOf(int i) {
    // Tested first, so a number such as 85 that is a multiple of both 17 and 5 gives a blank code.
    if (i % 17 == 0) return QString();
    // For i = 10 this gives "      10" (six blanks before the digits) and for i = 45 it gives "
    // 5".
    if (i % 5 == 0) return QString::number(i % 40).rightJustified(8, u' ');
    // i = 1, 2 and 3 give C007, C014 and C021, the codes the conditions below look for.
    return QStringLiteral("C%1").arg(i * 7 % 120, 3, 10, QLatin1Char('0'));
}

void writeTable(const QString& path) {
    dbf::createTable(path, dbf::TableFormat::VisualFoxPro,
                     {{QStringLiteral("CODIGO"), 'C', 8}, {QStringLiteral("NOME"), 'C', 20},
                      {QStringLiteral("VALOR"), 'N', 10, 2}, {QStringLiteral("DATA"), 'D'}},
                     0x03);
    dbf::DbfTable table(path, QStringLiteral("ITENS"), {});
    for (int i = 1; i <= 300; ++i) {
        QByteArray image = table.codec().blankRecord();
        table.encode(0, codeOf(i), image, true);
        // Indexing by i % 8 cycles through the names, so i = 6 stores an empty name and i = 7
        // stores "Ana".
        table.encode(1, kNames[i % kNames.size()], image, true);
        // For i = 1, 37 % 41 - 20 is 17 and the text is "17.25"; a negative base such as -8 gives
        // "-8.25", which is -8.25 and not -7.75.
        table.encode(2, Decimal::fromText(QString::number((i * 37 % 41) - 20) + QStringLiteral(".25")), image, true);
        // Every eleventh record has a null date; the rest fall on one of thirteen days starting on
        // 2024-01-01.
        table.encode(3, i % 11 == 0 ? sql::Value() : sql::Value(QDate(2024, 1, 1).addDays(i % 13)), image, true);
        // Every ninth record is marked deleted by its first byte.
        if (i % 9 == 0) image[0] = '*';
        table.append(image);
    }
    table.finish(true);
}

// The same six tags serve both formats. NOME is keyed on UPPER(NOME) and descending, and VALOR is
// descending too, so a seek must still give the case-exact matches in the scan's order.
QList<TagDefinition> seekTags() {
    return {{.name = QStringLiteral("CODIGO"), .expression = QStringLiteral("CODIGO")},
            {.name = QStringLiteral("NOME"), .expression = QStringLiteral("UPPER(NOME)"), .descending = true},
            {.name = QStringLiteral("VALOR"), .expression = QStringLiteral("VALOR"), .descending = true},
            {.name = QStringLiteral("DATA"), .expression = QStringLiteral("DATA")},
            // Tags holding only some records: never used for a seek.
            {.name = QStringLiteral("POSITIVO"), .expression = QStringLiteral("CODIGO"),
             .forExpression = QStringLiteral("VALOR > 0")},
            {.name = QStringLiteral("UNICO"), .expression = QStringLiteral("NOME"), .unique = true}};
}

void writeIndexes(const QString& tablePath, IndexFormat format) {
    dbf::DbfTable table(tablePath, QStringLiteral("ITENS"), {});
    const QDir dir = QFileInfo(tablePath).dir();
    if (format == IndexFormat::Cdx) {
        createCdx(table, dir.filePath(QStringLiteral("ITENS.CDX")), seekTags());
        return;
    }
    int n = 0;
    for (const TagDefinition& tag : seekTags()) createNtx(table, dir.filePath(QStringLiteral("ITENS%1.NTX").arg(++n)), tag);
}

// Null cells print as NULL, cells are joined by a bar and rows by a newline, so the comparison
// covers values, nulls and order at once.
QString rowsText(sql::ResultSet& rs) {
    QStringList rows;
    sql::Row row;
    while (rs.fetch(row)) {
        QStringList cells;
        for (const auto& v : row) cells << (v.isNull() ? QStringLiteral("NULL") : v.toText());
        rows << cells.join(u'|');
    }
    return rows.join(u'\n');
}

// The same table in two folders: one with index files, one without.
struct Folders {
    // Declared before the two paths, so the temporary directory exists when they are built from
    // it.
    QTemporaryDir dir;
    QString indexed = dir.filePath(QStringLiteral("indexed"));
    QString plain = dir.filePath(QStringLiteral("plain"));
    explicit Folders(IndexFormat format) {
        QDir(dir.path()).mkpath(QStringLiteral("indexed"));
        QDir(dir.path()).mkpath(QStringLiteral("plain"));
        writeTable(indexed + QStringLiteral("/ITENS.DBF"));
        // The copy is taken before any index file is written, so the plain folder holds only the
        // DBF.
        QFile::copy(indexed + QStringLiteral("/ITENS.DBF"), plain + QStringLiteral("/ITENS.DBF"));
        writeIndexes(indexed + QStringLiteral("/ITENS.DBF"), format);
    }
};

// Opens a new connection on each call, so every query reads the files as they are on disk at that
// moment.
QString rows(const QString& folder, const QString& statement, const sql::Params& params = {}) {
    dbf::FolderConnection connection(dbf::FolderConnection::connectionString(folder));
    connection.open();
    auto rs = connection.query(statement, params);
    return rowsText(*rs);
}

void setModified(const QString& path, const QDateTime& when) {
    QFile file(path);
    // The file is opened because setFileTime works on an open file.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

}  // namespace

class TestIndexSeek : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void seekEqualsScan_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("condition");
        const QStringList conditions = {
            QStringLiteral("CODIGO = 'C007'"),
            QStringLiteral("CODIGO = 'C007   '"),
            QStringLiteral("CODIGO = '      10'"),
            QStringLiteral("CODIGO = ''"),
            QStringLiteral("CODIGO = 'nada'"),
            QStringLiteral("CODIGO == 'C007    '"),
            QStringLiteral("CODIGO IN ('C014', 'C021', '       5', 'X')"),
            QStringLiteral("CODIGO BETWEEN 'C010' AND 'C030'"),
            QStringLiteral("CODIGO >= 'C100'"),
            QStringLiteral("CODIGO > 'C100'"),
            QStringLiteral("CODIGO < 'C010'"),
            QStringLiteral("CODIGO <= '      10'"),
            QStringLiteral("CODIGO > 'C010' AND CODIGO <= 'C015'"),
            QStringLiteral("CODIGO LIKE 'C01%'"),
            QStringLiteral("CODIGO LIKE 'C0_4%'"),
            QStringLiteral("CODIGO LIKE '   %'"),
            QStringLiteral("NOME = 'ana souza'"),
            QStringLiteral("NOME = 'Ana'"),
            QStringLiteral("NOME = 'Édson Reis'"),
            QStringLiteral("NOME LIKE 'Car%'"),
            QStringLiteral("NOME LIKE 'car%'"),
            QStringLiteral("NOME > 'B'"),
            QStringLiteral("VALOR = 3.25"),
            QStringLiteral("VALOR = -7.75"),
            QStringLiteral("VALOR BETWEEN -5 AND 5"),
            QStringLiteral("VALOR > 15"),
            QStringLiteral("VALOR <= -19.75"),
            QStringLiteral("VALOR >= 99999999"),
            QStringLiteral("DATA = {^2024-01-05}"),
            QStringLiteral("DATA BETWEEN {^2024-01-03} AND {^2024-01-06}"),
            QStringLiteral("DATA < {^2024-01-02}"),
            QStringLiteral("CODIGO = 'C007' AND VALOR > 0"),
        };
        for (const QString& condition : conditions) {
            // Each condition runs once per index format, the row name telling the two apart.
            QTest::addRow("cdx: %s", qPrintable(condition)) << int(IndexFormat::Cdx) << condition;
            QTest::addRow("ntx: %s", qPrintable(condition)) << int(IndexFormat::Ntx) << condition;
        }
    }

    void seekEqualsScan() {
        QFETCH(int, format);
        QFETCH(QString, condition);
        Folders folders{IndexFormat(format)};
        // RECNO() is selected so the comparison also checks which records came back, not only
        // their values.
        const QString statement = QStringLiteral("SELECT RECNO(), CODIGO, NOME, VALOR, DATA FROM ITENS WHERE ") + condition;
        const QString scanned = rows(folders.plain, statement);
        QCOMPARE(rows(folders.indexed, statement), scanned);
    }

    void joinAndParameterSeek() {
        Folders folders{IndexFormat::Cdx};
        const QString join = QStringLiteral(
            "SELECT a.CODIGO, b.NOME FROM ITENS a JOIN ITENS b ON b.CODIGO = a.CODIGO WHERE a.VALOR > 10 ORDER BY 1, 2");
        QCOMPARE(rows(folders.indexed, join), rows(folders.plain, join));
        const QString byParameter = QStringLiteral("SELECT RECNO() FROM ITENS WHERE CODIGO = :COD");
        sql::Params params;
        params.set(QStringLiteral("COD"), QStringLiteral("C014"));
        const QString expected = rows(folders.plain, byParameter, params);
        // Record 2 holds C014 and is neither blank nor deleted, so the scan finds at least one row
        // and the comparison cannot pass on two empty results.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(rows(folders.indexed, byParameter, params), expected);
    }

    // Inside a transaction the written records reach the file (and the tags) only at the commit; until then a
    // statement that seeks must still find them by their new keys and not by their old ones.
    void seekSeesTransactionWrites() {
        // The append goes out at its statement's end (its header lock is that statement's own); the changes after
        // it stay queued.
        const QString writes[] = {
            QStringLiteral("INSERT INTO ITENS (CODIGO, NOME, VALOR) VALUES ('C007', 'Ana', 777)"),
            QStringLiteral("UPDATE ITENS SET CODIGO = 'NOVO', VALOR = 3.25 WHERE RECNO() = 2"),
            QStringLiteral("UPDATE ITENS SET NOME = 'Zeca' WHERE CODIGO = 'C014'"),
            QStringLiteral("UPDATE ITENS SET VALOR = 750 WHERE CODIGO = 'C035'"),
            QStringLiteral("DELETE FROM ITENS WHERE CODIGO = 'C021'"),
        };
        const QStringList conditions = {
            QStringLiteral("CODIGO = 'NOVO'"),         QStringLiteral("CODIGO = 'C007'"),
            QStringLiteral("CODIGO = 'C021'"),         QStringLiteral("CODIGO IN ('NOVO', 'C014', 'C049')"),
            QStringLiteral("CODIGO LIKE 'C0%'"),       QStringLiteral("NOME = 'Zeca'"),
            QStringLiteral("VALOR BETWEEN 700 AND 800"), QStringLiteral("VALOR = 3.25"),
        };
        for (const IndexFormat format : {IndexFormat::Cdx, IndexFormat::Ntx}) {
            Folders folders{format};
            dbf::FolderConnection indexed(dbf::FolderConnection::connectionString(folders.indexed));
            dbf::FolderConnection plain(dbf::FolderConnection::connectionString(folders.plain));
            // Both connections run the same writes in an open transaction, so the plain folder
            // gives the expected answer for the transaction's own view.
            for (dbf::FolderConnection* connection : {&indexed, &plain}) {
                connection->open();
                connection->beginTransaction();
                for (const QString& write : writes) connection->execute(write, {});
            }
            // Queried on the same connections before the commit, while the changes may still be
            // queued.
            for (const QString& condition : conditions) {
                const QString statement = QStringLiteral("SELECT RECNO(), CODIGO, NOME, VALOR FROM ITENS WHERE ") + condition;
                auto scanned = plain.query(statement, {});
                const QString expected = rowsText(*scanned);
                auto sought = indexed.query(statement, {});
                QVERIFY2(rowsText(*sought) == expected, qPrintable(condition));
            }
            indexed.commit();
            plain.commit();
            // After the commit, new connections must see the same rows on both sides, now from the
            // files alone.
            for (const QString& condition : conditions) {
                const QString statement = QStringLiteral("SELECT RECNO(), CODIGO, NOME, VALOR FROM ITENS WHERE ") + condition;
                QVERIFY2(rows(folders.indexed, statement) == rows(folders.plain, statement), qPrintable(condition));
            }
        }
    }

    // A record's key changed behind the index: while the index file is the newer one the tag answers (and
    // misses the record, which shows the tag is used); once the table is newer, the scan finds it.
    void staleIndexIsNotTrusted_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("indexNewer");
        QTest::addColumn<int>("field");
        QTest::addColumn<sql::Value>("value");
        QTest::addColumn<QString>("condition");
        struct Case {
            const char* name;
            int field;
            sql::Value value;
            QString condition;
        };
        // Field numbers follow writeTable's layout: 0 CODIGO, 1 NOME, 2 VALOR, 3 DATA.
        const QList<Case> cases = {
            {"equality", 0, QStringLiteral("NOVO"), QStringLiteral("CODIGO = 'NOVO'")},
            {"range", 0, QStringLiteral("NOVO"), QStringLiteral("CODIGO >= 'NOVO'")},
            {"prefix", 0, QStringLiteral("NOVO"), QStringLiteral("CODIGO LIKE 'NOV%'")},
            {"upper-cased tag", 1, QStringLiteral("Zeca"), QStringLiteral("NOME = 'Zeca'")},
            {"number", 2, Decimal::fromInt(777), QStringLiteral("VALOR BETWEEN 700 AND 800")},
            {"date", 3, QDate(2030, 1, 1), QStringLiteral("DATA >= {^2030-01-01}")},
        };
        for (const int format : {int(IndexFormat::Cdx), int(IndexFormat::Ntx)}) {
            for (const Case& c : cases) {
                const char* kind = format == int(IndexFormat::Cdx) ? "cdx" : "ntx";
                QTest::addRow("%s %s, index newer: tag", kind, c.name) << format << true << c.field << c.value << c.condition;
                QTest::addRow("%s %s, table newer: scan", kind, c.name) << format << false << c.field << c.value << c.condition;
            }
        }
    }

    void staleIndexIsNotTrusted() {
        QFETCH(int, format);
        QFETCH(bool, indexNewer);
        QFETCH(int, field);
        QFETCH(sql::Value, value);
        QFETCH(QString, condition);
        Folders folders{IndexFormat(format)};
        const QString table = folders.indexed + QStringLiteral("/ITENS.DBF");
        // Record 1 gets the new value in the table only, so its tags still hold its old key.
        test::writeBehindIndexes(table, 1, field, value);
        const QDateTime now = QDateTime::currentDateTime();
        // The index files were written just before, so moving the table's time one minute back
        // makes them newer, and one minute ahead makes the table newer.
        setModified(table, indexNewer ? now.addSecs(-60) : now.addSecs(60));
        const QString found = rows(folders.indexed, QStringLiteral("SELECT RECNO() FROM ITENS WHERE ") + condition);
        // An empty result shows the outdated tag answered; "1" shows a scan found the changed
        // record.
        QCOMPARE(found, indexNewer ? QString() : QStringLiteral("1"));
    }
};

QTEST_GUILESS_MAIN(TestIndexSeek)
#include "tst_dbfindex_seek.moc"

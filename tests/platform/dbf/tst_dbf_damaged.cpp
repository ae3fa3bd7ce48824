/*
 * Damages DBF and memo files on disk, or shrinks them mid-scan, and requires each case to end in a
 * kq::Error whose message names the file or table. The small helpers read whole files, overwrite
 * bytes at an offset, read 16-bit header fields and capture an error message. patch is always
 * applied after the records exist, so each test builds a valid table first and then corrupts
 * exactly the bytes it checks.
 */
#include "DbfFixtures.h"
#include "base/Error.h"
#include "dbf/Bytes.h"
#include "dbf/DbfLayout.h"
#include "dbf/FolderConnection.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kq;
using dbf::FieldSpec;
using dbf::TableFormat;
namespace header = dbf::layout::header;

Q_DECLARE_METATYPE(kq::dbf::TableFormat)

namespace {

// Answers an empty array when the file cannot be opened.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed check here records the failure and returns from patch only; the calling test goes on.
void patch(const QString& path, qint64 offset, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(offset));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Reads the little-endian 16-bit value at offset, such as the header length or record length.
int headerField16(const QString& path, int offset) {
    return dbf::readLe16(reinterpret_cast<const uchar*>(fileBytes(path).constData()) + offset);
}

// "<no row>" and "NULL" keep an empty result apart from a null first cell, so a comparison cannot
// confuse them with text.
QString firstCell(dbf::FolderConnection& connection, const QString& statement) {
    auto rs = connection.query(statement, {});
    sql::Row row;
    if (!rs->fetch(row) || row.empty()) return QStringLiteral("<no row>");
    return row.front().isNull() ? QStringLiteral("NULL") : row.front().toText();
}

// Answers an empty string when the action does not throw kq::Error; any other exception passes
// through to the test.
QString errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const kq::Error& e) {
        return e.message();
    }
    return {};
}

}  // namespace

// Files other programs damaged, or change under us, fail with a message that names them; none of them
// reads memory it should not or kills the program.
class TestDbfDamaged : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A Visual FoxPro datetime of one byte would be read eight bytes wide.
    void fieldNarrowerThanItsType() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("horas.dbf"));
        dbf::createTable(path, TableFormat::VisualFoxPro, {{QStringLiteral("ID"), 'I'}, {QStringLiteral("QUANDO"), 'T'}}, 0x03);
        test::appendRecord(path, {1, QDateTime(QDate(2024, 5, 1), QTime(8, 0))});
        // One header plus one descriptor reaches the second field, QUANDO, whose length byte
        // becomes 1.
        patch(path, header::kSize + dbf::layout::descriptor::kSize + dbf::layout::descriptor::kLength, QByteArray(1, '\1'));
        // The error must arise from merely opening the table, before any record is read.
        const QString message = errorOf([&] { dbf::DbfTable table(path, QStringLiteral("HORAS"), {}); });
        QVERIFY2(message.contains(QStringLiteral("horas.dbf")) && message.contains(QStringLiteral("o campo QUANDO, do tipo T, tem tamanho 1")),
                 qPrintable(message));
    }

    // Whatever an N field holds, a scan and an index lookup agree on it: text that is not a number has no
    // value; numbers beyond 64 bits keep their magnitude.
    void numberFieldTexts_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("literal");  // empty: the field has no value
        QTest::newRow("integer") << 6 << 0 << QByteArray("    12") << "12";
        QTest::newRow("negative") << 6 << 0 << QByteArray("   -7 ") << "-7";
        QTest::newRow("decimals") << 8 << 2 << QByteArray("   12.50") << "12.5";
        QTest::newRow("overflow marker") << 6 << 0 << QByteArray("******") << "";
        // The explicit size 6 keeps the embedded NUL byte; without it the literal would stop at "
        // 3".
        QTest::newRow("NUL bytes") << 6 << 0 << QByteArray("  3\0" "1 ", 6) << "";
        QTest::newRow("all NUL") << 6 << 0 << QByteArray(6, '\0') << "";
        QTest::newRow("decimal comma") << 6 << 2 << QByteArray("  1,50") << "";
        QTest::newRow("letters") << 6 << 0 << QByteArray("  12AB") << "";
        QTest::newRow("20 digits") << 20 << 0 << QByteArray("12345678901234567890") << "12345678901234567890";
        QTest::newRow("19 digits") << 19 << 0 << QByteArray("9223372036854775807") << "9223372036854775807";
        QTest::newRow("255 digits") << 255 << 0 << QByteArray("1") + QByteArray(254, '0') << "1e254";
        QTest::newRow("exponent") << 10 << 0 << QByteArray("      1e30") << "1e30";
    }
    void numberFieldTexts() {
        QFETCH(int, length);
        QFETCH(int, decimals);
        QFETCH(QByteArray, text);
        QFETCH(QString, literal);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("NUMEROS.DBF"));
        dbf::createTable(path, TableFormat::FoxPro2,
                         {{QStringLiteral("ID"), 'N', 3}, {QStringLiteral("V"), 'N', length, decimals}}, 0x03);
        // Record 1 starts with V null and record 2 holds 0. A text with no value must therefore
        // match only what null matches, and a query for 0 finds record 2 alone.
        test::appendRecord(path, {1, sql::Value()});
        test::appendRecord(path, {2, 0});
        // The header length, plus 1 for the deletion flag, plus 3 for ID, is the first byte of
        // record 1's V.
        patch(path, headerField16(path, header::kHeaderLength) + 1 + 3, text);

        dbf::DbfTable table(path, QStringLiteral("NUMEROS"), {});
        QCOMPARE(table.value(1, 1).isNull(), literal.isEmpty());

        dbf::FolderConnection connection(dbf::FolderConnection::connectionString(dir.path()));
        connection.open();
        // V + 0 makes the condition an expression, so it is tested row by row, while plain V = can
        // go through the index lookup. Both must give the same IDs.
        const QString byScan = QStringLiteral("SELECT GROUP_CONCAT(ID) FROM NUMEROS WHERE V + 0 = %1");
        const QString byIndex = QStringLiteral("SELECT GROUP_CONCAT(ID) FROM NUMEROS WHERE V = %1");
        const QString value = literal.isEmpty() ? QStringLiteral("0") : literal;
        const QString expected = literal.isEmpty() ? QStringLiteral("2") : QStringLiteral("1");
        QCOMPARE(firstCell(connection, byScan.arg(value)), expected);
        QCOMPARE(firstCell(connection, byIndex.arg(value)), expected);
        QCOMPARE(firstCell(connection, QStringLiteral("SELECT COUNT(*) FROM NUMEROS WHERE V IS NULL")),
                 literal.isEmpty() ? QStringLiteral("1") : QStringLiteral("0"));
        // Reading every V as text must not throw for any of the rows.
        const QString readAll = errorOf([&] { firstCell(connection, QStringLiteral("SELECT V FROM NUMEROS")); });
        QVERIFY2(readAll.isEmpty(), qPrintable(readAll));
    }

    // A memo file whose header points its next free block far past the end would grow by that gap, and
    // near 2^32 wrap onto the memos already there.
    void memoNextBlockPastTheEnd_data() {
        QTest::addColumn<TableFormat>("format");
        QTest::addColumn<QString>("memoFile");
        QTest::addColumn<QByteArray>("nextBlock");
        QTest::newRow("fpt") << TableFormat::FoxPro2 << "memos.fpt" << QByteArray("\xFF\xFF\xFF\xF0", 4);
        // Each row overwrites the first four bytes of the memo file, where its header keeps the
        // next free block, with a value far past the end.
        QTest::newRow("dbt") << TableFormat::DBase3 << "memos.dbt" << QByteArray("\xF0\xFF\xFF\xFF", 4);
    }
    void memoNextBlockPastTheEnd() {
        QFETCH(TableFormat, format);
        QFETCH(QString, memoFile);
        QFETCH(QByteArray, nextBlock);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("memos.dbf"));
        dbf::createTable(path, format, {{QStringLiteral("ID"), 'N', 3}, {QStringLiteral("OBS"), 'M'}}, 0x03);
        test::appendRecord(path, {1, QStringLiteral("primeiro")});
        const QString memoPath = dir.filePath(memoFile);
        patch(memoPath, 0, nextBlock);
        const QByteArray before = fileBytes(memoPath);
        const QString message = errorOf([&] { test::appendRecord(path, {2, QStringLiteral("segundo")}); });
        QVERIFY2(message.contains(memoPath) && message.contains(QStringLiteral("além do fim do arquivo")), qPrintable(message));
        // The failed append must leave the memo file byte for byte as it was: not grown, not
        // wrapped over the first memo.
        QCOMPARE(fileBytes(memoPath), before);
    }

    // Another program shortens a table (a pack, a restore) while a statement walks it: the statement fails
    // naming the table, and the program goes on.
    void tableShortenedWhileScanned() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ESTOQUE.DBF"));
        // Each record is 107 bytes (flag, 6, 100), and 6000 of them make the file far longer than
        // the first fetches read.
        dbf::createTable(path, TableFormat::DBase3, {{QStringLiteral("ID"), 'N', 6}, {QStringLiteral("PAD"), 'C', 100}}, 0x03);
        {
            dbf::DbfTable table(path, QStringLiteral("ESTOQUE"), {});
            for (int i = 1; i <= 6000; ++i) {
                QByteArray image = table.codec().blankRecord();
                table.encode(0, i, image, true);
                table.encode(1, QStringLiteral("registro %1").arg(i), image, true);
                table.append(image);
            }
            table.finish(true);
        }
        dbf::FolderConnection connection(dbf::FolderConnection::connectionString(dir.path()));
        connection.open();
        auto rs = connection.query(QStringLiteral("SELECT ID, PAD FROM ESTOQUE"), {});
        sql::Row row;
        // Fetching 300 rows first puts the scan past the 10 records that will remain, so the
        // shrink happens mid-walk.
        for (int i = 0; i < 300; ++i) QVERIFY(rs->fetch(row));
        // The file is cut to the header plus 10 whole records. With a 107-byte record that is 1070
        // bytes of records.
        const int keep = headerField16(path, header::kHeaderLength) + 10 * headerField16(path, header::kRecordLength);
        QVERIFY(QFile::resize(path, keep));
        int rows = 300;
        const QString message = errorOf([&] {
            while (rs->fetch(row)) ++rows;
        });
        QVERIFY2(message.contains(QStringLiteral("ESTOQUE")) && message.contains(QStringLiteral("ficou menor")),
                 qPrintable(QStringLiteral("%1 rows, message: %2").arg(rows).arg(message)));
        // Fewer than 6000 rows shows the scan stopped at the shrink rather than reading past the
        // new end.
        QVERIFY(rows < 6000);
    }
};

QTEST_GUILESS_MAIN(TestDbfDamaged)
#include "tst_dbf_damaged.moc"

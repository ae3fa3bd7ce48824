/*
 * Tests ContribWriter. A whole file must come out with the skipped blocks filled in as empty and
 * block 9 computed. That file is then recounted independently by block9Mismatches. Registers must
 * reach the device as they are written. Bad values, registers of another block and blocks opened
 * out of order must throw kq::Error.
 */
#include "Block9Arithmetic.h"
#include "base/Error.h"
#include "sped/ContribWriter.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

using kq::sped::ContribWriter;

class TestContribWriter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Blocks the caller skips come out empty in their place; block 9 counts every register.
    void wholeFile() {
        QByteArray bytes;
        QBuffer out(&bytes);
        QVERIFY(out.open(QIODevice::WriteOnly));
        ContribWriter writer(out);
        writer.writeOpening({"006", "0", "", "", "01032024", "31032024", "EMPRESA", "11222333000181", "SP", "3550308", "", "00", "9"});
        writer.openBlock('0', true);
        writer.write("0110", {"1", "1", "1", ""});
        writer.openBlock('C', true);
        writer.write("C010", {"11222333000181", "2"});
        // Opening block 1 after C makes the writer emit the empty D, F, I, M and P blocks in
        // between. Passing false gives 1001 an IND_MOV of 1.
        writer.openBlock('1', false);
        writer.finish();
        // 0990 says 4 because the block-0 count includes 0000 itself. An empty block is always two
        // lines, like "|A001|1|" and "|A990|2|".
        const QByteArray expected =
            "|0000|006|0|||01032024|31032024|EMPRESA|11222333000181|SP|3550308||00|9|\r\n"
            "|0001|0|\r\n|0110|1|1|1||\r\n|0990|4|\r\n"
            "|A001|1|\r\n|A990|2|\r\n"
            "|C001|0|\r\n|C010|11222333000181|2|\r\n|C990|3|\r\n"
            "|D001|1|\r\n|D990|2|\r\n|F001|1|\r\n|F990|2|\r\n|I001|1|\r\n|I990|2|\r\n"
            "|M001|1|\r\n|M990|2|\r\n|P001|1|\r\n|P990|2|\r\n|1001|1|\r\n|1990|2|\r\n"
            "|9001|0|\r\n";
        QCOMPARE(bytes.left(expected.size()), expected);
        QVERIFY(bytes.contains("|9900|0000|1|\r\n|9900|0001|1|\r\n|9900|0110|1|\r\n"));
        // 25 distinct registers appear, hence 25 lines of 9900. Block 9 has 9001, the 25 lines of
        // 9900, 9990 and 9999, which makes 28. The 21 lines before 9001 plus those 28 give the
        // total of 49.
        QVERIFY(bytes.endsWith("|9900|9001|1|\r\n|9900|9900|25|\r\n|9900|9990|1|\r\n|9900|9999|1|\r\n|9990|28|\r\n|9999|49|\r\n"));
        QCOMPARE(writer.linesWritten(), 49);

        // block9Mismatches reads from a path, so the bytes go through a temporary file.
        QTemporaryDir dir;
        QFile file(dir.filePath("out.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QCOMPARE(kq::test::block9Mismatches(file.fileName()), QStringList());
    }

    // Each register reaches the device when it is written, not when the file ends.
    void streams() {
        QByteArray bytes;
        QBuffer out(&bytes);
        QVERIFY(out.open(QIODevice::WriteOnly));
        ContribWriter writer(out);
        // No opening record is needed for blocks to be written, so the test isolates block C.
        writer.openBlock('C', true);
        qsizetype before = bytes.size();
        for (int i = 0; i < 1000; ++i) {
            writer.write("C175", {"5102", "10,00"});
            QVERIFY(bytes.size() > before);
            before = bytes.size();
        }
        writer.finish();
        QVERIFY(bytes.contains("|9900|C175|1000|\r\n"));
        // The 1000 lines of C175 plus C001 and C990 give 1002.
        QVERIFY(bytes.contains("|C990|1002|\r\n"));
    }

    void refuses_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("value");
        QTest::newRow("separator in a value") << "C010" << "A|B";
        QTest::newRow("line break in a value") << "C010" << "A\nB";
        QTest::newRow("beyond ISO-8859-1") << "C010" << QString::fromUtf8("A\u2013B");
        // 0150 belongs to block 0, which is refused while block C is open.
        QTest::newRow("register of another block") << "0150" << "A";
    }
    void refuses() {
        QFETCH(QString, code);
        QFETCH(QString, value);
        QByteArray bytes;
        QBuffer out(&bytes);
        QVERIFY(out.open(QIODevice::WriteOnly));
        ContribWriter writer(out);
        writer.openBlock('C', true);
        QVERIFY_THROWS_EXCEPTION(kq::Error, writer.write(code, {value}));
    }

    void blocksInOrder() {
        QByteArray bytes;
        QBuffer out(&bytes);
        QVERIFY(out.open(QIODevice::WriteOnly));
        ContribWriter writer(out);
        writer.openBlock('C', true);
        // Once C is open, going back to A must throw, and so must opening 9 at this point.
        QVERIFY_THROWS_EXCEPTION(kq::Error, writer.openBlock('A', true));
        QVERIFY_THROWS_EXCEPTION(kq::Error, writer.openBlock('9', true));
    }
};

QTEST_GUILESS_MAIN(TestContribWriter)
#include "tst_contribwriter.moc"

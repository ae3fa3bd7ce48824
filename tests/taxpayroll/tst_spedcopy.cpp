/*
 * Tests the SPED copy functions: replaceField, which rewrites one pipe-separated field;
 * zeroIcmsBase, which writes a copy with the ICMS base zeroed in C100 and C190; dropC195, which
 * removes C195 groups with their C197 children and redoes the counts; and the message shown when a
 * copy is done. Each test writes its source into the temporary folder, runs one function, and
 * checks the target. The checks either pick registers out with the fixture's line helpers or
 * compare the whole file byte for byte after forcing CRLF line ends. Block 9 arithmetic is checked
 * on targets with block9Mismatches.
 */
#include "Block9Arithmetic.h"
#include "SpedFixture.h"
#include "TestPaths.h"
#include "base/Error.h"
#include "taxpayroll/SpedCopy.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace kq::taxpayroll;
using namespace kq::test;

namespace {

// An empty array comes back when the file cannot be opened, so a missing target fails any
// comparison with non-empty content.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// CRLF is first collapsed to LF so that existing CRLFs are not doubled, and a final CRLF is added
// when missing. For example, "a\r\nb" becomes "a\nb", then "a\r\nb", then "a\r\nb\r\n".
QByteArray withCrLf(QByteArray bytes) {
    bytes.replace("\r\n", "\n").replace("\n", "\r\n");
    if (!bytes.endsWith("\r\n")) bytes += "\r\n";
    return bytes;
}

// A source with two C195 groups (with C197 children) and consistent counts.
const QByteArray kWithC195 =
    "|0000|017|\r\n|0001|0|\r\n|0990|3|\r\n"
    "|C001|0|\r\n"
    "|C100|0|1|P1|55|00|1|1||05032024|05032024|100,00|0||0|100,00|9|0|0|0|100,00|18,00|0|0|0|0|0|0|0|\r\n"
    "|C190|000|5102|18,00|100,00|100,00|18,00|0|0|0|0||\r\n"
    "|C195|OBS1||\r\n|C197|AJ1||||0|0|0|0|\r\n|C197|AJ2||||0|0|0|0|\r\n"
    "|C100|0|1|P1|55|00|1|2||05032024|05032024|50,00|0||0|50,00|9|0|0|0|50,00|18,00|0|0|0|0|0|0|0|\r\n"
    "|C195|OBS2||\r\n|C197|AJ3||||0|0|0|0|\r\n"
    "|C190|000|5102|18,00|50,00|50,00|9,00|0|0|0|0||\r\n"
    "|C990|11|\r\n"
    "|9001|0|\r\n|9900|0000|1|\r\n|9900|0001|1|\r\n|9900|0990|1|\r\n|9900|C001|1|\r\n|9900|C100|2|\r\n"
    "|9900|C190|2|\r\n|9900|C195|2|\r\n|9900|C197|3|\r\n|9900|C990|1|\r\n|9900|9001|1|\r\n|9900|9900|13|\r\n"
    "|9900|9990|1|\r\n|9900|9999|1|\r\n|9990|16|\r\n|9999|30|\r\n";

}  // namespace

class TestSpedCopy : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private Q_SLOTS:
    // n is the index after splitting on '|', so the register name is field 1 and n = 6 is the
    // second 100,00. The rows cover an empty field being filled, the last field keeping its
    // closing separator, a missing closing separator being added, and a line with too few fields
    // coming back unchanged.
    void replaceField_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("n");
        QTest::addColumn<QByteArray>("result");
        QTest::newRow("filled") << QByteArray("|C190|000|5102|18,00|100,00|100,00|18,00|") << 6
                                << QByteArray("|C190|000|5102|18,00|100,00|0,00|18,00|");
        QTest::newRow("empty") << QByteArray("|C190|000|5102|18,00|100,00||18,00|") << 6
                               << QByteArray("|C190|000|5102|18,00|100,00|0,00|18,00|");
        QTest::newRow("last field") << QByteArray("|C190|000|5102|18,00|100,00|100,00|") << 6
                                    << QByteArray("|C190|000|5102|18,00|100,00|0,00|");
        QTest::newRow("no closing separator") << QByteArray("|C190|000|5102|18,00|100,00|100,00") << 6
                                              << QByteArray("|C190|000|5102|18,00|100,00|0,00|");
        QTest::newRow("fewer separators") << QByteArray("|C190|000|5102|") << 6 << QByteArray("|C190|000|5102|");
    }
    void replaceField() {
        QFETCH(QByteArray, line);
        QFETCH(int, n);
        QFETCH(QByteArray, result);
        QCOMPARE(kq::taxpayroll::replaceField(line, n, "0,00"), result);
    }

    // Two documents are used, the second with an empty ICMS base, so both a filled base and an
    // empty one must come out as 0,00.
    void zeroBase() {
        IcmsDocument emptyBase;
        emptyBase.icmsBase.clear();
        // The source is given LF-only line ends so the byte comparison below also proves that the
        // output is written with CRLF.
        const QByteArray source = icmsSource({IcmsDocument{}, emptyBase}).replace("\r\n", "\n");
        QVERIFY(writeFile(dir_.filePath("in.txt"), source));
        // The target sits in a folder that does not exist yet, so zeroIcmsBase has to create it.
        const QString target = dir_.filePath("new folder/SPEED.TXT");
        zeroIcmsBase(dir_.filePath("in.txt"), target);
        const QList<QByteArray> lines = linesOf(target);
        // Split index 21 of every C100 and index 6 of every C190 must hold 0,00.
        for (const QByteArray& line : registersOf(lines, "C100")) QCOMPARE(line.split('|').value(21), QByteArray("0,00"));
        for (const QByteArray& line : registersOf(lines, "C190")) QCOMPARE(line.split('|').value(6), QByteArray("0,00"));
        QByteArray expected = source;
        // The expected file is the source with exactly these two C100 patterns and the one C190
        // pattern rewritten, so any other change fails the whole-file comparison.
        expected.replace("|9|0|0|0|100,00|18,00|", "|9|0|0|0|0,00|18,00|").replace("|9|0|0|0||18,00|", "|9|0|0|0|0,00|18,00|");
        expected.replace("|5102|18,00|100,00|100,00|", "|5102|18,00|100,00|0,00|");
        QCOMPARE(readAll(target), withCrLf(expected));
    }

    // A file without C195 comes out identical apart from its line ends.
    void dropC195WithoutAny() {
        const QString source = sharedFile("sped/samples/icms_ipi_coffeepot_Bloco0.txt");
        if (source.isEmpty()) QSKIP("shared SPED samples absent");
        const QString target = dir_.filePath("bloco0.txt");
        // The returned 0 is the number of lines removed.
        QCOMPARE(dropC195(source, target), 0);
        QCOMPARE(readAll(target), withCrLf(readAll(source)));
    }

    void dropC195WithChildren() {
        QVERIFY(writeFile(dir_.filePath("c195.txt"), kWithC195));
        // The fixture's own counts are checked first, so any mismatch found afterwards comes from
        // dropC195.
        QCOMPARE(block9Mismatches(dir_.filePath("c195.txt")), QStringList());
        const QString target = dir_.filePath("out/c195.txt");
        // 5 lines are removed: two C195 and three C197. C990 goes from 11 to 6, and the 9900 lines
        // for C195 and C197 disappear.
        QCOMPARE(dropC195(dir_.filePath("c195.txt"), target), 5);
        const QList<QByteArray> lines = linesOf(target);
        QCOMPARE(registersOf(lines, "C195"), QList<QByteArray>());
        QCOMPARE(registersOf(lines, "C197"), QList<QByteArray>());
        QCOMPARE(registersOf(lines, "C190").size(), 2);
        QCOMPARE(registersOf(lines, "C990"), QList<QByteArray>{"|C990|6|"});
        QVERIFY(!registersOf(lines, "9900").contains("|9900|C195|2|"));
        QVERIFY(!registersOf(lines, "9900").contains("|9900|C197|3|"));
        // The C190 count line must survive because only C195 and C197 are removed.
        QVERIFY(registersOf(lines, "9900").contains("|9900|C190|2|"));
        QCOMPARE(block9Mismatches(target), QStringList());
    }

    // The public sample's counts were wrong before; those the removal touches are right after it.
    void dropC195FromSample() {
        const QString source = sharedFile("sped/samples/icms_ipi_pyspedfiscal_arquivo_teste.txt");
        if (source.isEmpty()) QSKIP("shared SPED samples absent");
        const QString target = dir_.filePath("sample.txt");
        QVERIFY(dropC195(source, target) > 0);
        const QStringList wrong = block9Mismatches(target);
        // Only mismatches on the count registers that the removal rewrites must be gone; other
        // wrong counts in the sample may remain.
        QCOMPARE(wrong.filter(QRegularExpression("^\\|(C990|9900|9990|9999)\\|")), QStringList());
        QVERIFY(!readAll(target).contains("|C197|"));
    }

    void missingSource() {
        QVERIFY_THROWS_EXCEPTION(kq::Error, zeroIcmsBase(dir_.filePath("absent.txt"), dir_.filePath("x.txt")));
        // The failed call must not leave a target file behind.
        QVERIFY(!QFile::exists(dir_.filePath("x.txt")));
    }

    void doneMessage() {
        // A bare CR separates the text from the path.
        QCOMPARE(spedCopyDoneMessage(kSpedCopyTarget), QStringLiteral("ARQUIVO GERADO COM SUCESSO\rC:\\KQ\\SPEED.TXT"));
    }
};

QTEST_GUILESS_MAIN(TestSpedCopy)
#include "tst_spedcopy.moc"

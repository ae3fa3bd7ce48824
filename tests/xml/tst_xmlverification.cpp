/*
 * Tests the XML verification. It reads a folder of fiscal documents for a period and keeps one
 * document per number. It counts the documents outside the period and the duplicates, and it
 * totals the kept ones as authorised, cancelled or other. Most tests write a fixture folder from
 * "model;number;status;total;receipt;emission" lines, run verifyXmlFolder on it, and check the
 * kept rows through describe along with the totals. Other tests call single steps: pSomaNFE_NFCE,
 * which turns a reader summary into a row; keepDocuments; periodDate; the count and value texts;
 * and the PDF report. Hooks observe messages, progress and each document read.
 */
#include "PopplerTools.h"
#include "DocumentFixtures.h"
#include "TestPaths.h"
#include "VerifyFixtures.h"

#include "base/Error.h"
#include "base/ValueText.h"
#include "xml/NfeReader.h"
#include "xml/VerificationReport.h"
#include "xml/XmlVerification.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace kq::xml;

namespace {

// Both ends are inclusive: the boundary rows keep 1 and 30 November and count 31 October and 1
// December as outside.
const VerificationPeriod kNovember{QDate(2026, 11, 1), QDate(2026, 11, 30)};

// A kept row as "NOTA MODELO STATUS total #position" (the position of its file in the folder).
QString describe(const VerifiedDocument& d) {
    // Gives for example "100 65 100 10,00 #1". Reading the last ten characters of CHAVE as a
    // number drops their leading zeros.
    return QStringLiteral("%1 %2 %3 %4 #%5")
        .arg(d.NOTA, d.MODELO, d.STATUS, valueText(d.VTOT_NOTA))
        .arg(d.CHAVE.right(10).toInt());
}

// Keeps the order of cdsProcessado, so the expected lists also check how the kept documents are
// sorted.
QStringList describe(const std::vector<VerifiedDocument>& rows) {
    QStringList out;
    for (const auto& d : rows) out << describe(d);
    return out;
}

}  // namespace

// Every fixture folder is created under the one dir_, which lives as long as the test object.
class TestXmlVerification : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    VerificationResult runOn(const QStringList& lines, const VerificationPeriod& period = kNovember) {
        // The counter is static, so each call, across data rows too, writes a fresh run1, run2,
        // and so on, and no row sees another row's files.
        static int folders = 0;
        const QString folder = dir_.filePath(QStringLiteral("run%1").arg(++folders));
        kq::test::writeVerificationFolder(folder, lines);
        return verifyXmlFolder(folder, period);
    }

private Q_SLOTS:
    // Which document is kept for a number, what counts as outside the period and as a duplicate.
    void keepsOneDocumentANumber_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<int>("fora");
        QTest::addColumn<int>("dupli");
        const QString day = QStringLiteral("2026-11-10");
        // received and emitted default to null. An explicit "" is empty but not null, so it leaves
        // the receipt blank where the default would fill it. With the defaults, status "0" gets no
        // receipt, and every other status gets a receipt and an emission on 10 November.
        const auto doc = [&](const char* model, const char* number, const char* status, const char* total,
                             QString received = {}, QString emitted = {}) {
            if (received.isNull()) received = QString::fromLatin1(status) == u"0" ? QString() : day;
            if (emitted.isNull()) emitted = day;
            // The six fields are joined with ';' in the fixture line format.
            return QStringList{model, number, status, total, received, emitted}.join(u';');
        };
        // The authorised copy wins over the one without protocol whichever is read first; only the
        // file position differs.
        QTest::newRow("authorised read first, then without protocol")
            << QStringList{doc("65", "100", "100", "10.00"), doc("65", "100", "0", "10.00")}
            << QStringList{"100 65 100 10,00 #1"} << 0 << 1;
        QTest::newRow("without protocol read first, then authorised")
            << QStringList{doc("65", "100", "0", "10.00"), doc("65", "100", "100", "10.00")}
            << QStringList{"100 65 100 10,00 #2"} << 0 << 1;
        // Of two authorised copies, the greater total is kept in either order. On a tie, the first
        // one read stays.
        QTest::newRow("two authorised: the greater total")
            << QStringList{doc("65", "100", "100", "10.00"), doc("65", "100", "100", "12.50")}
            << QStringList{"100 65 100 12,50 #2"} << 0 << 1;
        QTest::newRow("two authorised, greater first")
            << QStringList{doc("65", "100", "100", "12.50"), doc("65", "100", "100", "10.00")}
            << QStringList{"100 65 100 12,50 #1"} << 0 << 1;
        QTest::newRow("two authorised, equal totals: the first read stays")
            << QStringList{doc("65", "100", "100", "10.00"), doc("65", "100", "100", "10.00")}
            << QStringList{"100 65 100 10,00 #1"} << 0 << 1;
        // The outcome depends on status and total together. A cancelled 12,50 gives way to an
        // authorised 5,00 and to an unprotocolled 1,00, yet an authorised 5,00 gives way to a
        // cancelled 12,50.
        QTest::newRow("cancelled replaced by a smaller authorised")
            << QStringList{doc("65", "100", "101", "12.50"), doc("65", "100", "100", "5.00")}
            << QStringList{"100 65 100 5,00 #2"} << 0 << 1;
        QTest::newRow("cancelled replaced by one without protocol")
            << QStringList{doc("65", "100", "101", "12.50"), doc("65", "100", "0", "1.00")}
            << QStringList{"100 65 0 1,00 #2"} << 0 << 1;
        QTest::newRow("authorised replaced by a greater cancelled")
            << QStringList{doc("65", "100", "100", "5.00"), doc("65", "100", "101", "12.50")}
            << QStringList{"100 65 101 12,50 #2"} << 0 << 1;
        // Each discarded copy counts once: three copies of number 7 give two duplicates, and the
        // 3,00 copy is kept.
        QTest::newRow("three copies count two duplicates")
            << QStringList{doc("65", "7", "0", "1.00"), doc("65", "7", "100", "2.00"), doc("65", "7", "100", "3.00")}
            << QStringList{"7 65 100 3,00 #3"} << 0 << 2;
        QTest::newRow("first and last day inside, the days around outside")
            << QStringList{doc("65", "1", "100", "1.00", "2026-10-31"), doc("65", "2", "100", "2.00", "2026-11-01"),
                           doc("65", "3", "100", "3.00", "2026-11-30"), doc("65", "4", "100", "4.00", "2026-12-01")}
            << QStringList{"2 65 100 2,00 #2", "3 65 100 3,00 #3"} << 2 << 0;
        // A copy outside the period counts only in FORA and is never compared with the copy
        // inside, whichever is read first.
        QTest::newRow("a copy outside the period is no duplicate")
            << QStringList{doc("65", "100", "100", "9.00", "2026-12-02"), doc("65", "100", "100", "5.00")}
            << QStringList{"100 65 100 5,00 #2"} << 1 << 0;
        QTest::newRow("a copy outside the period after the kept one")
            << QStringList{doc("65", "100", "100", "5.00"), doc("65", "100", "100", "9.00", "2026-12-02")}
            << QStringList{"100 65 100 5,00 #1"} << 1 << 0;
        // The model is not part of the key. NF-e 4321 and NFC-e 4321 are one number, and the
        // NFC-e's greater 60,00 is kept.
        QTest::newRow("NF-e by nNF, NFC-e by cNF, equal numbers are duplicates")
            << QStringList{doc("55", "4321", "100", "50.00"), doc("65", "4321", "100", "60.00"),
                           doc("65", "999999", "100", "1.00")}
            << QStringList{"4321 65 100 60,00 #2", "999999 65 100 1,00 #3"} << 0 << 1;
        // With the receipt blank, number 2 is dated 5 December by its emission and counted
        // outside.
        QTest::newRow("protocol without receipt date: dated by emission")
            << QStringList{doc("65", "1", "100", "1.00", "", "2026-11-05"), doc("65", "2", "100", "2.00", "", "2026-12-05")}
            << QStringList{"1 65 100 1,00 #1"} << 1 << 0;
        // The receipt of 1 January 2001 is used and falls outside. The one of 31 December 2000 is
        // passed over, and the emission of 5 November dates number 1 inside.
        QTest::newRow("receipt on 31/12/2000 is no receipt: dated by emission")
            << QStringList{doc("65", "1", "100", "1.00", "2000-12-31", "2026-11-05"),
                           doc("65", "2", "100", "2.00", "2001-01-01", "2026-11-05")}
            << QStringList{"1 65 100 1,00 #1"} << 1 << 0;
        // Number 1 is dated by its receipt on 1 November, though emitted on 31 October. Number 2,
        // emitted on 30 November, is received on 1 December and falls outside.
        QTest::newRow("receipt date wins over emission")
            << QStringList{doc("65", "1", "100", "1.00", "2026-11-01", "2026-10-31"),
                           doc("65", "2", "100", "2.00", "2026-12-01", "2026-11-30")}
            << QStringList{"1 65 100 1,00 #1"} << 1 << 0;
        // Kept rows are sorted by number as text, so "1" < "10" < "9".
        QTest::newRow("numbers in text order")
            << QStringList{doc("65", "9", "100", "9.00"), doc("65", "10", "100", "10.00"), doc("55", "1", "100", "1.00")}
            << QStringList{"1 55 100 1,00 #3", "10 65 100 10,00 #2", "9 65 100 9,00 #1"} << 0 << 0;
        // These numbers differ only in the ninth digit, and they are not merged.
        QTest::newRow("nine-digit NF-e numbers stay apart")
            << QStringList{doc("55", "123456789", "100", "1.00"), doc("55", "123456780", "100", "2.00")}
            << QStringList{"123456780 55 100 2,00 #2", "123456789 55 100 1,00 #1"} << 0 << 0;
        // An empty fixture folder gives no rows and zero counts rather than an error.
        QTest::newRow("empty folder") << QStringList{} << QStringList{} << 0 << 0;
    }
    void keepsOneDocumentANumber() {
        QFETCH(QStringList, files);
        QFETCH(QStringList, kept);
        QFETCH(int, fora);
        QFETCH(int, dupli);
        const VerificationResult result = runOn(files);
        QCOMPARE(describe(result.cdsProcessado), kept);
        QCOMPARE(result.totals.vCountNF_FORA, fora);
        QCOMPARE(result.totals.vCountNF_DUPLI, dupli);
    }

    void totalsByStatus() {
        const QString day = QStringLiteral("2026-11-10");
        // Kept rows: number 1 and number 2 as authorised (10,00 + 2,50, with the 2,00 copy as the
        // duplicate); number 3 cancelled at 7,25; number 4 without protocol and number 5 with
        // status 110 as other (3,00 + 1,00). Number 6 is dated 1 December and only counts in FORA.
        const VerificationResult result = runOn({
            QStringLiteral("65;1;100;10.00;%1;%1").arg(day),
            QStringLiteral("65;2;100;2.50;%1;%1").arg(day),
            QStringLiteral("65;2;100;2.00;%1;%1").arg(day),  // duplicate, smaller
            QStringLiteral("65;3;101;7.25;%1;%1").arg(day),
            QStringLiteral("65;4;0;3.00;;%1").arg(day),
            QStringLiteral("55;5;110;1.00;%1;%1").arg(day),  // denied: "other"
            QStringLiteral("65;6;100;99.00;2026-12-01;2026-12-01"),
        });
        const VerificationTotals& t = result.totals;
        // vCountNF_OUT takes status 0 and status 110 together.
        QCOMPARE(t.vCountNF_100, 2);
        QCOMPARE(t.vCountNF_101, 1);
        QCOMPARE(t.vCountNF_OUT, 2);
        // totalLines pads each count to four digits and writes money with a decimal comma.
        QCOMPARE(totalLines(t), (QStringList{"AUTORIZADAS 0002 12,50", "CANCELADAS 0001 7,25", "OUTRAS 0002 4,00",
                                             "FORA 0001", "DUPLICADAS 0001"}));
    }

    // Money is summed exactly: a thousand documents of 0,10 make 100,00.
    void sumsAreExact() {
        // keepDocuments receives the rows directly, with distinct numbers so that none is a
        // duplicate.
        std::vector<VerifiedDocument> rows;
        for (int i = 0; i < 1000; ++i) {
            VerifiedDocument d;
            d.NOTA = QString::number(i);
            d.STATUS = QStringLiteral("100");
            // A mantissa of 10 at scale 2, compared below with 10000 at scale 2.
            d.VTOT_NOTA = kq::Decimal(10, 2);
            d.VDATA = QStringLiteral("10/11/2026");
            // The period test looks at this QDate, and all 1000 rows fall on 10 November.
            d.date = QDate(2026, 11, 10);
            rows.push_back(d);
        }
        const VerificationResult result = keepDocuments(rows, kNovember);
        QCOMPARE(result.totals.vSomaNF_100, kq::Decimal(10000, 2));
        QCOMPARE(valueText(result.totals.vSomaNF_100), QStringLiteral("100,00"));
    }

    void labelTexts_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("countShown");
        QTest::addColumn<QString>("valueShown");
        // Counts are padded to four digits but never cut, so 12345 shows whole. Values get two
        // decimals, a comma and no grouping, and 0,005 rounds up to 0,01.
        QTest::newRow("zero") << 0 << "0" << "0000" << "0,00";
        QTest::newRow("small") << 3 << "12.5" << "0003" << "12,50";
        QTest::newRow("no grouping") << 12345 << "1234567.891" << "12345" << "1234567,89";
        QTest::newRow("half away from zero") << 1 << "0.005" << "0001" << "0,01";
    }
    void labelTexts() {
        QFETCH(int, count);
        QFETCH(QString, value);
        QFETCH(QString, countShown);
        QFETCH(QString, valueShown);
        QCOMPARE(countText(count), countShown);
        QCOMPARE(valueText(kq::Decimal::fromText(value)), valueShown);
    }

    void unreadableFileIsSkippedWithItsMessage() {
        const QString folder = dir_.filePath(QStringLiteral("invalid"));
        kq::test::writeVerificationFolder(folder, {QStringLiteral("65;1;100;1.00;2026-11-10;2026-11-10")});
        // The upper-case .XML extension is still listed, as the two progress steps show. The HTML
        // content then fails to read.
        QFile bad(folder + QStringLiteral("/0000.XML"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("<html>not an invoice</html>");
        bad.close();
        QFile other(folder + QStringLiteral("/notes.txt"));  // not listed
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();

        QStringList messages;
        QList<std::pair<int, int>> progress;
        int documents = 0;
        VerificationHooks hooks;
        hooks.message = [&](const QString& text) { messages << text; };
        hooks.progress = [&](int done, int total) { progress.append({done, total}); };
        // Called once per file that reads, with that document's tree roots. The invalid file never
        // reaches it.
        hooks.documentRead = [&](const QString&, std::vector<TreeNode>& roots) {
            documents += int(roots.size());
            QVERIFY(!roots.empty() && roots[0].text.startsWith(QStringLiteral("NFe")));
        };
        const VerificationResult result = verifyXmlFolder(folder, kNovember, hooks);
        // The invalid file gives exactly one message, built from its path with a backslash before
        // the name, and the run goes on with the other file.
        QCOMPARE(messages, QStringList{NfeReader::invalidFileMessage(folder + QStringLiteral("\\0000.XML"))});
        // Progress counts the two listed XML files, not notes.txt.
        QCOMPARE(progress, (QList<std::pair<int, int>>{{1, 2}, {2, 2}}));
        QCOMPARE(documents, 1);
        QCOMPARE(result.cdsProcessado.size(), size_t(1));
    }

    void periodFields_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected");  // invalid: the run must not start
        QTest::newRow("day") << "30/11/2026" << QDate(2026, 11, 30);
        // A mask of spaces and a half-typed date are refused like an empty field, and the message
        // quotes exactly what was typed.
        QTest::newRow("empty mask") << "  /  /    " << QDate();
        QTest::newRow("empty") << "" << QDate();
        QTest::newRow("half typed") << "30/11/    " << QDate();
        // November has only 30 days.
        QTest::newRow("no such day") << "31/11/2026" << QDate();
    }
    void periodFields() {
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        if (expected.isValid()) {
            // A valid date returns here, before the branch that expects a throw.
            QCOMPARE(periodDate(typed), expected);
            return;
        }
        try {
            periodDate(typed);
            QFAIL("accepted");
        } catch (const kq::Error& e) {
            QCOMPARE(e.message(), QStringLiteral("'%1' não é uma data válida").arg(typed));
        }
    }

    // Values of a document that cannot be converted end the run, naming the file.
    void conversionErrors_data() {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("emitted");
        // "1,2,3" cannot be read as a number.
        QTest::newRow("total") << "1,2,3" << "10/11/2026 12:00:00" << "10/11/2026 11:00:00";
        // The total parses here, and the failure comes from the dates.
        QTest::newRow("emission date") << "1" << "30/12/1899" << "";
    }
    void conversionErrors() {
        QFETCH(QString, total);
        QFETCH(QString, received);
        QFETCH(QString, emitted);
        DocumentSummary s;
        s.vTotNF = total;
        s.vRecibo = received;
        s.vDtEmis = emitted;
        std::vector<VerifiedDocument> cdsTemp;
        try {
            pSomaNFE_NFCE(cdsTemp, s, QStringLiteral("C:\\XML\\0001.XML"));
            QFAIL("accepted");
        } catch (const kq::Error& e) {
            // The message starts with the file path followed by ": ".
            QVERIFY2(e.message().startsWith(QStringLiteral("C:\\XML\\0001.XML: ")), qPrintable(e.message()));
        }
        // A failed conversion appends no partial row.
        QVERIFY(cdsTemp.empty());
    }

    void rowFieldsAreCut() {
        DocumentSummary s;
        // Ten characters, of which NOTA keeps the first nine.
        s.vNF = QStringLiteral("1234567890");
        s.vChave = QString(50, u'1');
        s.vProto = QString(31, u'2');
        s.vModelo = QStringLiteral("65");
        s.vSerie = QStringLiteral("12345678901");
        s.vStatus = QStringLiteral("100");
        // Read with a decimal comma: "8,5" becomes 8.5, that is Decimal(85, 1).
        s.vTotNF = QStringLiteral("8,5");
        s.vRecibo = QStringLiteral("15/11/2026 10:31:02");
        s.vDtEmis = QStringLiteral("14/11/2026 10:30:00");
        std::vector<VerifiedDocument> cdsTemp;
        pSomaNFE_NFCE(cdsTemp, s, QStringLiteral("f.xml"));
        QCOMPARE(cdsTemp.size(), size_t(1));
        const VerifiedDocument& d = cdsTemp.front();
        // Each field is cut to its width: NOTA to 9 characters, CHAVE to 44, PROTO to 30 and SERIE
        // to 10.
        QCOMPARE(d.NOTA, QStringLiteral("123456789"));
        QCOMPARE(d.CHAVE.size(), 44);
        QCOMPARE(d.PROTO.size(), 30);
        QCOMPARE(d.SERIE, QStringLiteral("1234567890"));
        QCOMPARE(d.VTOT_NOTA, kq::Decimal(85, 1));
        // VDATA is the date part of the receipt, 15/11, not the emission date of 14/11.
        QCOMPARE(d.VDATA, QStringLiteral("15/11/2026"));
    }

    // The published samples: every readable document is kept, outside the period or a duplicate.
    void sharedSamples() {
        const QString samples = kq::test::sharedFile(QStringLiteral("fiscal/samples"));
        // An empty path means the shared data is not available, and the test is skipped rather
        // than failed.
        if (samples.isEmpty()) QSKIP("shared samples absent");
        const QString folder = dir_.filePath(QStringLiteral("samples"));
        QDir().mkpath(folder);
        int copied = 0;
        for (const QString& sub : {QStringLiteral("nfce/v4.00"), QStringLiteral("nfce/v3.00"), QStringLiteral("nfe/v4.00"),
                                   QStringLiteral("nfe/v3.10"), QStringLiteral("nfe/v2.00")}) {
            const QDir source(samples + u'/' + sub);
            for (const QString& name : source.entryList({QStringLiteral("*.xml")}, QDir::Files))
                copied += QFile::copy(source.filePath(name), QStringLiteral("%1/%2_%3").arg(folder, QString(sub).replace(u'/', u'_'), name));
        }
        if (copied == 0) QSKIP("no sample documents");

        // What the reader itself says of each file.
        NfeReader reader(ReaderVariant::Verification);
        // Without the tree, the reader only fills its summary, which is all this count uses.
        reader.setBuildsTree(false);
        int readable = 0;
        kq::Decimal total;
        QSet<QString> numbers;
        for (const QString& name : QDir(folder).entryList(QDir::Files)) {
            if (!reader.pLeituraXML(folder + u'/' + name)) continue;
            ++readable;
            // Numbers are cut to nine characters, as NOTA is, and each is counted once.
            numbers.insert(reader.summary().vNF.left(9));
            // The dereference expects every readable sample's total to parse.
            total += *kq::text::parseDecimal(reader.summary().vTotNF);
        }
        QVERIFY(readable > 0);

        // From 2000 to 2100 no sample falls outside. Each distinct number gives one kept row, and
        // kept rows plus duplicates account for every readable file.
        const VerificationResult all = verifyXmlFolder(folder, {QDate(2000, 1, 1), QDate(2100, 12, 31)});
        const VerificationTotals& t = all.totals;
        QCOMPARE(t.vCountNF_FORA, 0);
        QCOMPARE(t.vCountNF_100 + t.vCountNF_101 + t.vCountNF_OUT, int(numbers.size()));
        QCOMPARE(int(all.cdsProcessado.size()) + t.vCountNF_DUPLI, readable);
        // The kept sum must not exceed the sum over all readable files.
        QVERIFY((t.vSomaNF_100 + t.vSomaNF_101 + t.vSomaNF_OUT).compare(total) <= 0);
        for (const VerifiedDocument& d : all.cdsProcessado) QVERIFY2(d.date.isValid(), qPrintable(d.NOTA));

        // A January 1990 period puts every readable document outside and keeps none.
        const VerificationResult none = verifyXmlFolder(folder, {QDate(1990, 1, 1), QDate(1990, 1, 31)});
        QCOMPARE(none.totals.vCountNF_FORA, readable);
        QVERIFY(none.cdsProcessado.empty());
    }

    // The printed report: captions, one line a kept document with its value masked, the totals; pages break.
    void reportOnPaper() {
        if (!kq::test::hasProgram(QStringLiteral("pdftotext"))) QSKIP("pdftotext is not installed");
        QStringList lines;
        // Document i gets number 1000 + i, total i,50, and status 101 when i is a multiple of 10.
        // Its day is 1 + i % 28, so i = 28 falls on the 1st and every day lies within November.
        for (int i = 1; i <= 70; ++i)
            lines << QStringLiteral("65;%1;%2;%3.50;2026-11-%4;2026-11-%4")
                         .arg(1000 + i)
                         .arg(i % 10 == 0 ? "101" : "100")
                         .arg(i)
                         .arg(1 + i % 28, 2, 10, QChar(u'0'));
        lines << QStringLiteral("55;1001;100;1.00;2026-12-01;2026-12-01");  // outside
        lines << QStringLiteral("65;1001;0;0.50;;2026-11-03");              // duplicate
        // Of the 72 lines, 70 are kept. The 1 December copy of 1001 only counts as outside. The
        // copy without protocol, dated 3 November by its emission, loses to the authorised 1001
        // and is the one duplicate.
        const VerificationResult result = runOn(lines);
        QCOMPARE(result.cdsProcessado.size(), size_t(70));

        const QString pdf = dir_.filePath(QStringLiteral("verificacao.pdf"));
        // Returns the page count, which is 2 for these 70 rows.
        const int pages = writeVerificationPdf(result, pdf);
        QCOMPARE(pages, 2);
        const QStringList texts = kq::test::pdfPageTexts(pdf);
        QCOMPARE(texts.size(), 2);
        // Every page repeats the caption, the period and the column headings.
        for (const QString& page : texts) {
            QVERIFY2(page.contains(QStringLiteral("LANÇAMENTOS NFCE")), qPrintable(page));
            QVERIFY(page.contains(QStringLiteral("DATA: 01/11/2026 A 30/11/2026")));
            for (const char* heading : {"CUPOM", "DATA", "V. DOCUMENTO", "CHAVE", "PROTOCOLO", "MODELO", "SERIE"})
                QVERIFY2(page.contains(QLatin1String(heading)), heading);
        }
        const QString first = texts[0];
        QVERIFY(first.contains(QStringLiteral("1001")));
        QVERIFY(first.contains(QStringLiteral("1,50")));
        QVERIFY(first.contains(kq::test::fixtureKey(1)));
        QVERIFY(first.contains(QStringLiteral("135240000012345")));
        // The totals are printed after the last row, so they appear only on the second page.
        QVERIFY(!first.contains(QStringLiteral("AUTORIZADAS")));
        const QString last = texts[1];
        QVERIFY(last.contains(QStringLiteral("1070")));
        // 70,50 is the total of document 70, the last row.
        QVERIFY(last.contains(QStringLiteral("70,50")));
        // 63 authorised: 1..70 less the tens, (sum of i + 0,50) = 2485 - 280 + 31,50.
        const QStringList summary{"AUTORIZADAS.....: 0063", "VALOR.....: 2236,50", "CANCELADAS.....: 0007",
                                  "VALOR.....: 283,50", "OUTRAS.....: 0000", "FORA.....: 0001", "DUPLICADAS....: 0001"};
        // pdftotext spacing varies, so runs of spaces are collapsed before the total lines are
        // searched.
        const QString flat = QString(last).replace(QRegularExpression(QStringLiteral(" +")), QStringLiteral(" "));
        for (const QString& text : summary) QVERIFY2(flat.contains(text), qPrintable(text + "\n" + flat));

        // The image check is optional, and the test ends quietly when pdftoppm is missing.
        if (!kq::test::hasProgram(QStringLiteral("pdftoppm"))) return;
        const QString png = kq::test::buildDir() + QStringLiteral("/verificacao_xml_pagina1");
        // -singlefile writes page 1 to the given name plus .png, without a page-number suffix.
        kq::test::runProgram(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                                                          QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                          QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, png});
        const QImage picture(png + QStringLiteral(".png"));
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.width(), 827);  // A4 portrait at 100 dpi
    }

    void reportWithoutRun() {
        // With no period set, the caption is the bare label.
        QCOMPARE(periodCaption({}), QStringLiteral("DATA:"));
        int pages = 0;
        // An empty result still yields a one-page PDF, with the count returned through the
        // pointer.
        const QByteArray pdf = verificationPdf(VerificationResult{}, &pages);
        QCOMPARE(pages, 1);
        QVERIFY(pdf.startsWith("%PDF"));
    }

    // A folder that is not there is said so, as the unification says it, instead of totalling nothing.
    void missingFolderIsSaidSo_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty field") << QString();
        QTest::newRow("no such folder") << dir_.filePath(QStringLiteral("NO SUCH FOLDER"));
        // A path that names a file is refused like a missing folder.
        QTest::newRow("a file") << dir_.filePath(QStringLiteral("a file.xml"));
    }
    void missingFolderIsSaidSo() {
        QFETCH(QString, typed);
        // The file is written again for every row, though only the third row uses it.
        QFile file(dir_.filePath(QStringLiteral("a file.xml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        try {
            verifyXmlFolder(typed, kNovember);
            QFAIL("a missing folder was verified");
        } catch (const kq::Error& e) {
            // The message repeats what was typed, so the empty row gets the bare prefix.
            QCOMPARE(e.message(), QString::fromUtf8("DIR. XML NÃO ENCONTRADO: ") + typed);
        }
    }

    // A registered cancellation event in the folder makes its document count as cancelled, wherever the
    // event file stands; the event file is no invalid file and no document.
    void cancellationEventCountsTheDocumentCancelled_data() {
        QTest::addColumn<QString>("eventFile");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("kept");
        // Per the row names, 0000.xml is read before the document files and 0009.xml after them.
        // The event names document 1 by its key.
        QTest::newRow("event after the document") << "0009.xml" << "135" << QStringList{"1 65 101 10,00 #1", "2 65 100 2,00 #2"};
        QTest::newRow("event before the document") << "0000.xml" << "155" << QStringList{"1 65 101 10,00 #1", "2 65 100 2,00 #2"};
        // With 573, document 1 stays authorised. Any other status makes it count as cancelled at
        // 10,00, leaving only document 2 authorised.
        QTest::newRow("event refused") << "0009.xml" << "573" << QStringList{"1 65 100 10,00 #1", "2 65 100 2,00 #2"};
    }
    void cancellationEventCountsTheDocumentCancelled() {
        QFETCH(QString, eventFile);
        QFETCH(QString, status);
        QFETCH(QStringList, kept);
        // Its own static counter keeps each row's folder apart from the others.
        static int folders = 0;
        const QString folder = dir_.filePath(QStringLiteral("events%1").arg(++folders));
        kq::test::writeVerificationFolder(folder, {QStringLiteral("65;1;100;10.00;2026-11-10;2026-11-10"),
                                                   QStringLiteral("65;2;100;2.00;2026-11-10;2026-11-10")});
        QFile event(folder + u'/' + eventFile);
        QVERIFY(event.open(QIODevice::WriteOnly));
        event.write(kq::test::eventXml(kq::test::fixtureKey(1), QStringLiteral("110111"), status));
        event.close();
        QStringList messages;
        VerificationHooks hooks;
        hooks.message = [&](const QString& text) { messages << text; };
        const VerificationResult result = verifyXmlFolder(folder, kNovember, hooks);
        // The event file produces no invalid-file message.
        QCOMPARE(messages, QStringList{});
        QCOMPARE(describe(result.cdsProcessado), kept);
        const bool cancels = status != u"573";
        QCOMPARE(result.totals.vCountNF_101, cancels ? 1 : 0);
        QCOMPARE(valueText(result.totals.vSomaNF_101), cancels ? QStringLiteral("10,00") : QStringLiteral("0,00"));
        QCOMPARE(result.totals.vCountNF_100, cancels ? 1 : 2);
    }

    // Each document of a TXT file counts once.
    void txtFileCountsEachDocument() {
        const QString folder = dir_.filePath(QStringLiteral("txt"));
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/NOTAS.XML"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One file with an .XML name holds both documents, and both fall within January 2024.
        file.write(kq::test::txtFile(kq::test::kTwoTxtDocuments));
        file.close();
        const VerificationResult result = verifyXmlFolder(folder, {QDate(2024, 1, 1), QDate(2024, 1, 31)});
        // Both rows come from the one file, so the '#' values are the last ten digits of each key
        // read as a number.
        QCOMPARE(describe(result.cdsProcessado), (QStringList{"1001 65 0 9,00 #1000010010", "1002 65 0 9,00 #1000010020"}));
        // Status 0 puts both in the other group: 9,00 + 9,00 = 18,00.
        QCOMPARE(result.totals.vCountNF_OUT, 2);
        QCOMPARE(valueText(result.totals.vSomaNF_OUT), QStringLiteral("18,00"));
    }
};

QTEST_MAIN(TestXmlVerification)
#include "tst_xmlverification.moc"

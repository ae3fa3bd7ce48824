/*
 * Tests the protocol scan functions directly on DBF tables and NF-e files built by
 * ProtocolFolders: reading one file, parsing invoice numbers and receipt times, searchProtocols
 * filling empty PROTO fields, checkDuplicates writing its log, the refusal of bad requests, and an
 * invoice number that is not an integer. Test data are written as short strings that rowsOf and
 * addFiles turn into rows and files, while expanded turns markers into expected PROTO values.
 * Feedback is captured by a RecordingFeedback, and the table is read back through the connection
 * or through python3-dbfread. onePassAgreesWithFileByFile runs each scan and its file-by-file
 * reference on identical random data, and indexReadsEachFileOnce checks ProtocolIndex on its own.
 */
#include "FileByFileScan.h"
#include "ProtocolFixture.h"

#include "base/Error.h"
#include "dbftools/protocol/IssuedInvoices.h"
#include "dbftools/protocol/NfeProtocol.h"
#include "dbftools/protocol/ProtocolIndex.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace kq::dbftools;
using kq::test::InvoiceRow;
using kq::test::ProtocolFolders;
using kq::test::RecordingFeedback;

namespace {

// An invoice in the pipe-separated TXT layout rather than XML; the tests expect it read as invoice
// 502 with no protocol.
const QByteArray kTxtInvoice502 =
    "NOTAFISCAL|1|\nA|4.00|NFe35180825028332000105550010000005021000005010||\n"
    "B|35|00000501|VENDA|55|1|502|2018-08-13T17:28:10-03:00||1|1|3550308|1|1|8|1|1|0|3|0|0|3.2.1.1|||\n"
    "H|1||\nI|11352|SEM GTIN|BOMBOM|18069000|||5401|CX|10.0000|2.5300|25.30|SEM GTIN|CX|10.0000|2.5300|||||1||0||\n"
    "Y|0.00|\nYA|0|04|25.30||||||\n";

// "000123|05/03/2024|PROTO" -> a row of ARQ_SAI.
QList<InvoiceRow> rowsOf(const QStringList& lines) {
    QList<InvoiceRow> rows;
    for (const QString& line : lines) {
        const QStringList parts = line.split(u'|');
        // The third part is optional: parts.value(2) gives an empty PROTO when a line has only
        // number and date.
        rows.append({parts[0], QDate::fromString(parts[1], QStringLiteral("dd/MM/yyyy")), parts.value(2)});
    }
    return rows;
}

// "NAME:NUMBER[:STATUS[:DIGEST]]" an NF-e file; "NAME:bad" unreadable; "NAME:event:NUMBER" an event file;
// "NAME:txt" the invoice 502 in the TXT layout.
void addFiles(const ProtocolFolders& folders, const QStringList& files) {
    for (const QString& file : files) {
        // "a-nfe.xml:4:150:x=" splits into name, number, status and digest, so parts[1] decides
        // the kind before it is taken as a number.
        const QStringList parts = file.split(u':');
        QByteArray content;
        // The keywords bad, event and txt are checked before the number case, so none of them can
        // be read as an invoice number.
        if (parts[1] == u"bad")
            content = "<nfeProc><NFe><infNFe>";
        else if (parts[1] == u"event")
            content = kq::test::eventFile(parts[2]);
        else if (parts[1] == u"txt")
            content = kTxtInvoice502;
        else if (parts.size() > 3)
            content = kq::test::nfeFile(parts[1], parts[2], parts[3]);
        else
            content = kq::test::nfeFile(parts[1], parts.value(2, QStringLiteral("100")));
        folders.addFile(parts[0], content);
    }
}

// "{123}" stands for the protocol text of the file of invoice 123 with the usual digest.
QStringList expanded(QStringList texts) {
    // Only the first marker in each text is expanded, e.g. "000001={1}" becomes "000001=" followed
    // by protocolOf("1").
    static const QRegularExpression marker(QStringLiteral("\\{(\\d+)\\}"));
    for (QString& text : texts) {
        const auto match = marker.match(text);
        if (match.hasMatch()) text.replace(match.captured(0), kq::test::protocolOf(match.captured(1)));
    }
    return texts;
}

ScanRequest march(const ProtocolFolders& folders, bool showUpdates = false) {
    // The whole month used by most tests; showUpdates controls whether each filled row also
    // reports an ATUALIZADA message, as the search data show.
    return {QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"), folders.xml(), showUpdates};
}

QByteArray logBytes(const QStringList& lines) {
    QByteArray bytes;
    // Each line is written as Latin-1 and ends with CRLF, the form the tests expect in the
    // duplicate log; an empty list gives empty bytes.
    for (const QString& line : lines) bytes += line.toLatin1() + "\r\n";
    return bytes;
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    // A missing file reads as "<missing>", so it never compares equal to an empty log.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

}  // namespace

// The protocol correction's logic on real DBF tables and NF-e files: reading one file, the protocol search,
// the duplicate check, and the one-pass scans against the file-by-file reference.
class TestProtocolScan : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsProtocol_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("protocol");
        const QString digest = QStringLiteral("aB3+/xYz9Q0kLmNoPqRsTuVwXy0=");
        // Status 100 reads as authorised, and the PROTO text is the one protocolOf predicts.
        QTest::newRow("100 authorised") << kq::test::nfeFile(QStringLiteral("123")) << "123" << "AUTORIZADO"
                                        << kq::test::protocolOf(QStringLiteral("123"));
        // 150 counts as authorised too, just like 100.
        QTest::newRow("150 authorised after the deadline")
            << kq::test::nfeFile(QStringLiteral("123"), QStringLiteral("150")) << "123" << "AUTORIZADO"
            << kq::test::protocolOf(QStringLiteral("123"));
        // A denied status is still read in full: the protocol text is produced, and only the
        // status text differs.
        QTest::newRow("302 denied") << kq::test::nfeFile(QStringLiteral("9"), QStringLiteral("302")) << "9"
                                    << "NÃO AUTORIZADO" << kq::test::protocolOf(QStringLiteral("9"));
        QTest::newRow("digest in mixed case kept") << kq::test::nfeFile(QStringLiteral("5"), QStringLiteral("100"), digest)
                                                   << "5" << "AUTORIZADO" << kq::test::protocolOf(QStringLiteral("5"), digest);
        // A seven-digit number survives: the key pads to nine digits, so nothing is cut.
        QTest::newRow("seven digits") << kq::test::nfeFile(QStringLiteral("1234567")) << "1234567" << "AUTORIZADO"
                                      << kq::test::protocolOf(QStringLiteral("1234567"));
        // With no protocol section the text is blanks around the fallback receipt time: no number,
        // no key, no digest.
        QTest::newRow("TXT layout, no protocol") << kTxtInvoice502 << "502" << "NÃO AUTORIZADO" << "  30/12/1899 00:00:00 ";
    }
    void readsProtocol() {
        QFETCH(QByteArray, content);
        QFETCH(QString, number);
        QFETCH(QString, status);
        QFETCH(QString, protocol);
        const ProtocolFolders folders({});
        folders.addFile(QStringLiteral("a-nfe.xml"), content);
        const auto read = readProtocolFile(folders.xml() + QStringLiteral("/a-nfe.xml"));
        // Each of these files must give a result, including the denied and TXT ones.
        QVERIFY(read);
        QCOMPARE(read->number, number);
        QCOMPARE(read->statusText(), status);
        QCOMPARE(read->text(), protocol);
    }

    void readsNoProtocol_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("throws");
        // A well-formed file without an NF-e yields nothing and raises no error.
        QTest::newRow("event file: no NF-e") << kq::test::eventFile(QStringLiteral("1")) << false;
        // Malformed XML raises kq::Error instead of returning nothing.
        QTest::newRow("broken XML") << QByteArray("<nfeProc><NFe>") << true;
        QTest::newRow("not XML at all") << QByteArray("hello") << true;
    }
    void readsNoProtocol() {
        QFETCH(QByteArray, content);
        QFETCH(bool, throws);
        const ProtocolFolders folders({});
        folders.addFile(QStringLiteral("a-nfe.xml"), content);
        bool thrown = false;
        try {
            // If the call returns, it must return nothing; a throw skips this check and is
            // recorded below.
            QVERIFY(!readProtocolFile(folders.xml() + QStringLiteral("/a-nfe.xml")));
        } catch (const kq::Error&) {
            thrown = true;
        }
        QCOMPARE(thrown, throws);
    }

    void numberTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sixDigits");
        QTest::newRow("leading zeros added") << "123" << "000123";
        // Surrounding blanks are ignored, and existing zeros are kept.
        QTest::newRow("stored with zeros and blanks") << " 000042 " << "000042";
        // Six digits is a minimum width, not a limit: seven digits stay whole.
        QTest::newRow("seven digits kept whole") << "1234567" << "1234567";
        QTest::newRow("zero") << "0" << "000000";
        // Any non-digit makes the text no number, which shows as an empty string here.
        QTest::newRow("no number") << "12A" << "";
        QTest::newRow("empty") << "" << "";
    }
    void numberTexts() {
        QFETCH(QString, text);
        QFETCH(QString, sixDigits);
        const auto value = invoiceNumberValue(text);
        // sixDigits is only applied when a value was parsed.
        QCOMPARE(value ? kq::dbftools::sixDigits(*value) : QString(), sixDigits);
    }

    void receivedTexts_data() {
        QTest::addColumn<QString>("dhRecbto");
        QTest::addColumn<QString>("shown");
        // The clock is shown as written in the text; the -03:00 offset is not converted.
        QTest::newRow("with zone") << "2024-03-05T10:15:30-03:00" << "05/03/2024 10:15:30";
        QTest::newRow("UTC") << "2024-12-31T23:59:59Z" << "31/12/2024 23:59:59";
        // A date without a time is shown at midnight.
        QTest::newRow("date alone") << "2024-03-05" << "05/03/2024 00:00:00";
        QTest::newRow("absent") << "" << "30/12/1899 00:00:00";
        // Text not in the ISO form falls back to the same value as an absent receipt.
        QTest::newRow("unreadable") << "05/03/2024" << "30/12/1899 00:00:00";
    }
    void receivedTexts() {
        QFETCH(QString, dhRecbto);
        QFETCH(QString, shown);
        QCOMPARE(receivedText(dhRecbto), shown);
    }

    void search_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("protoWidth");
        QTest::addColumn<int>("numberWidth");
        QTest::addColumn<bool>("showUpdates");
        QTest::addColumn<QStringList>("expectedRows");
        QTest::addColumn<QStringList>("expectedSteps");
        // Files are named c, b, a against numbers 1, 2, 3, and each invoice still finds its own;
        // 110 leaves invoice 3 empty, though it is still reached.
        QTest::newRow("100 and 150 authorised, 110 not")
            << QStringList{"000001|05/03/2024", "000002|05/03/2024", "000003|05/03/2024"}
            << QStringList{"c-nfe.xml:1:100", "b-nfe.xml:2:150", "a-nfe.xml:3:110"} << 120 << 6 << false
            << QStringList{"000001={1}", "000002={2}", "000003="}
            << QStringList{"reached: 000001", "reached: 000002", "reached: 000003"};
        // Both rows share number 7: each is reached and filled from the same file, and each
        // reports its own update message.
        QTest::newRow("two rows with one number, messages shown")
            << QStringList{"000007|05/03/2024", "000007|06/03/2024"} << QStringList{"a-nfe.xml:7"} << 120 << 6 << true
            << QStringList{"000007={7}", "000007={7}"}
            << QStringList{"reached: 000007", "message: NOTA FISCAL.: 000007 ATUALIZADA", "reached: 000007",
                           "message: NOTA FISCAL.: 000007 ATUALIZADA"};
        // Invoices are reached in ascending number order, not row order: 0123456 before 1234567,
        // with NR_NF seven wide.
        QTest::newRow("seven digits") << QStringList{"1234567|05/03/2024", "0123456|05/03/2024"}
                                      << QStringList{"a-nfe.xml:1234567"} << 120 << 7 << false
                                      << QStringList{"1234567={1234567}", "0123456="}
                                      << QStringList{"reached: 0123456", "reached: 1234567"};
        // One row dated before the range, one after, and one with PROTO already set: none is
        // reached, and KEPT is not overwritten.
        QTest::newRow("outside the dates or with a protocol: left alone")
            << QStringList{"000004|29/02/2024", "000005|05/03/2024|KEPT", "000006|01/04/2024"}
            << QStringList{"a-nfe.xml:4", "b-nfe.xml:5", "c-nfe.xml:6"} << 120 << 6 << false
            << QStringList{"000004=", "000005=KEPT", "000006="} << QStringList{};
        // Invoice 6 has a denied file first, then two authorised ones; the first authorised in the
        // folder's order (b) supplies the digest.
        QTest::newRow("first authorised file in the folder's order")
            << QStringList{"000006|05/03/2024"}
            << QStringList{"a-nfe.xml:6:110", "b-nfe.xml:6:100:firstDigest+=", "c-nfe.xml:6:100:secondDigest="} << 120
            << 6 << false << QStringList{"000006=" + kq::test::protocolOf("6", "firstDigest+=")}
            << QStringList{"reached: 000006"};
        // Trace: for 5 the search reads a, then bad b (message), then finds c; for 9 it stops at a
        // before b; for 11 it reads all three, meets b again and finds nothing.
        QTest::newRow("unreadable file: its message for each invoice that reads it")
            << QStringList{"000005|05/03/2024", "000009|05/03/2024", "000011|05/03/2024"}
            << QStringList{"a-nfe.xml:9", "b-nfe.xml:bad", "c-nfe.xml:5"} << 120 << 6 << false
            << QStringList{"000005={5}", "000009={9}", "000011="}
            << QStringList{"reached: 000005", "message: Arquivo NFe Inválido", "reached: 000009", "reached: 000011",
                           "message: Arquivo NFe Inválido"};
        // Neither the event file nor the TXT invoice fills anything, and c.xml and d-nfe.txt are
        // not read by the scan at all, so 10 stays empty although both name it.
        QTest::newRow("event file, TXT file and other names pass over")
            << QStringList{"000008|05/03/2024", "000502|05/03/2024", "000010|05/03/2024"}
            << QStringList{"a-nfe.xml:event:8", "b-nfe.xml:txt", "c.xml:10", "d-nfe.txt:10"} << 120 << 6 << false
            << QStringList{"000008=", "000502=", "000010="}
            << QStringList{"reached: 000008", "reached: 000010", "reached: 000502"};
        // NR_NF holds "123" without zeros; the row is still matched, and the message shows the
        // number as stored.
        QTest::newRow("stored without its leading zeros: the row as stored is updated")
            << QStringList{"123|05/03/2024"} << QStringList{"a-nfe.xml:123"} << 120 << 6 << true
            << QStringList{"123={123}"} << QStringList{"reached: 123", "message: NOTA FISCAL.: 123 ATUALIZADA"};
        // The length of a protocol text, used to build the expected refusal message; it is more
        // than the 100 PROTO allows.
        const int length = int(kq::test::protocolOf("4").size());
        // A protocol too long for PROTO leaves the row empty and reports both lengths, while the
        // run still completes.
        QTest::newRow("PROTO narrower than the protocol: row left, run goes on")
            << QStringList{"000004|05/03/2024"} << QStringList{"a-nfe.xml:4"} << 100 << 6 << true
            << QStringList{"000004="}
            << QStringList{"reached: 000004", QStringLiteral("message: NOTA FISCAL.: 000004 NÃO ATUALIZADA: O PROTOCOLO TEM "
                                                             "%1 CARACTERES E O CAMPO PROTO DE ARQ_SAI TEM 100")
                                                  .arg(length)};
    }
    void search() {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, files);
        QFETCH(int, protoWidth);
        QFETCH(int, numberWidth);
        QFETCH(bool, showUpdates);
        QFETCH(QStringList, expectedRows);
        QFETCH(QStringList, expectedSteps);
        // Each data row builds its own folder, so widths and files never leak between rows.
        const ProtocolFolders folders(rowsOf(rows), protoWidth, numberWidth);
        addFiles(folders, files);
        RecordingFeedback feedback;
        {
            const auto db = folders.connect();
            const ScanOutcome outcome = searchProtocols(*db, march(folders, showUpdates), feedback);
            QVERIFY(outcome.completed);
            QCOMPARE(outcome.closing, QStringLiteral("PROCESSADO COM SUCESSO"));
        }
        QCOMPARE(feedback.steps, expectedSteps);
        const QStringList dbfread = folders.dbfreadRows();
        if (dbfread.isEmpty()) QSKIP("python3-dbfread is not available");
        // Markers in the expected rows are expanded only now, against protocolOf with the default
        // digest.
        QCOMPARE(dbfread, expanded(expectedRows));
    }

    void duplicateLog_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("lines");
        // Invoice 1 has exactly one file and gets no line; 2 has none and gets /0; 3 has two and
        // gets /2.
        QTest::newRow("one file: no line; none: 0; two: 2")
            << QStringList{"000001|05/03/2024", "000002|05/03/2024", "000003|05/03/2024"}
            << QStringList{"a-nfe.xml:1", "b-nfe.xml:3", "c-nfe.xml:3"} << QStringList{"000002/0", "000003/2"};
        // Two authorised files for 4 (statuses 100 and 150), while the 110 file is not counted.
        QTest::newRow("100 and 150 count, a denial does not")
            << QStringList{"000004|05/03/2024"} << QStringList{"a-nfe.xml:4:100", "b-nfe.xml:4:150", "c-nfe.xml:4:110"}
            << QStringList{"000004/2"};
        // PROTO is ignored by the check, so 5 is logged with /0; 6 falls outside the dates and is
        // not logged.
        QTest::newRow("whatever PROTO holds, only the dates")
            << QStringList{"000005|05/03/2024|KEPT", "000006|01/02/2024"} << QStringList{} << QStringList{"000005/0"};
        // One good file plus an unreadable one gives a count of one, so no line.
        QTest::newRow("an unreadable file counts for nobody")
            << QStringList{"000007|05/03/2024"} << QStringList{"a-nfe.xml:7", "b-nfe.xml:bad"} << QStringList{};
        // With no invoices the log is still written, empty, which contentOf tells apart from a
        // missing file.
        QTest::newRow("no invoices: an empty log") << QStringList{} << QStringList{"a-nfe.xml:7"} << QStringList{};
    }
    void duplicateLog() {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, files);
        QFETCH(QStringList, lines);
        const ProtocolFolders folders(rowsOf(rows));
        addFiles(folders, files);
        const QString log = folders.dbf() + QStringLiteral("/NOTAS_DUPLICADAS.TXT");
        RecordingFeedback feedback;
        const auto db = folders.connect();
        const ScanOutcome outcome = checkDuplicates(*db, march(folders), log, feedback);
        QVERIFY(outcome.completed);
        QCOMPARE(outcome.logLines, lines);
        QCOMPARE(contentOf(log), logBytes(lines));
        // The closing text joins success and log path with a single carriage return.
        QCOMPARE(outcome.closing, QStringLiteral("PROCESSADO COM SUCESSO\rLOG SALVO: ") + log);
    }

    void refusals_data() {
        QTest::addColumn<bool>("duplicates");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("folderGiven");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("logAfter");
        // Blank input is refused with this message, checked before the dates are parsed.
        const QString missing = QStringLiteral("message: INFORME DATA INICIAL E FINAL");
        const QString invalid = QStringLiteral("message: DATA INICIAL OU FINAL INVALIDA");
        // A date of blanks counts as missing, not as invalid.
        QTest::newRow("search, blank date") << false << "  " << "31/03/2024" << true << missing << QByteArray("OLD\r\n");
        // A folder of a single blank also counts as missing.
        QTest::newRow("search, blank folder") << false << "01/03/2024" << "31/03/2024" << false << missing << QByteArray("OLD\r\n");
        QTest::newRow("search, impossible date") << false << "31/02/2024" << "31/03/2024" << true << invalid
                                                 << QByteArray("OLD\r\n");
        // For the check, a blank date leaves the old log untouched.
        QTest::newRow("check, blank date: log kept") << true << "01/03/2024" << "" << true << missing << QByteArray("OLD\r\n");
        // An unparseable date is refused only after the log has been emptied.
        QTest::newRow("check, bad date: log emptied") << true << "01/03/2024" << "MARÇO" << true << invalid << QByteArray();
    }
    void refusals() {
        QFETCH(bool, duplicates);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, folderGiven);
        QFETCH(QString, message);
        QFETCH(QByteArray, logAfter);
        const ProtocolFolders folders(rowsOf({"000001|05/03/2024"}));
        addFiles(folders, {"a-nfe.xml:1"});
        const QString log = folders.dbf() + QStringLiteral("/NOTAS_DUPLICADAS.TXT");
        // The old log makes it visible whether a refused run touched it.
        QFile old(log);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("OLD\r\n");
        old.close();
        // Only three fields are given, so showUpdates takes its default.
        const ScanRequest request{from, to, folderGiven ? folders.xml() : QStringLiteral(" ")};
        RecordingFeedback feedback;
        const auto db = folders.connect();
        const ScanOutcome outcome =
            duplicates ? checkDuplicates(*db, request, log, feedback) : searchProtocols(*db, request, feedback);
        QVERIFY(!outcome.completed);
        QCOMPARE(feedback.steps, QStringList{message});
        QCOMPARE(contentOf(log), logAfter);
        // No refusal may change the table.
        QCOMPARE(kq::test::protocolRows(*db), QStringList{"000001="});
    }

    // A number that is none ends the run where reading file by file meets it; what was written stays.
    void numberThatIsNone_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("expectedRows");
        // Invoice 1 is filled after the unreadable a, and then the stored number 00A002 ends the
        // run with an error quoting it.
        QTest::newRow("stored number") << QStringList{"000001|05/03/2024", "00A002|05/03/2024"}
                                       << QStringList{"a-nfe.xml:bad", "b-nfe.xml:1"} << "'00A002'"
                                       << QStringList{"000001={1}", "00A002="};
        // The search for 1 stops at a and fills it; the search for 2 reads b, whose number 1X ends
        // the run although another invoice was filled first.
        QTest::newRow("number in a file") << QStringList{"000001|05/03/2024", "000002|05/03/2024"}
                                          << QStringList{"a-nfe.xml:1", "b-nfe.xml:1X"} << "'1X'"
                                          << QStringList{"000001={1}", "000002="};
    }
    void numberThatIsNone() {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, files);
        QFETCH(QString, error);
        QFETCH(QStringList, expectedRows);
        const ProtocolFolders folders(rowsOf(rows));
        addFiles(folders, files);
        RecordingFeedback feedback;
        const auto db = folders.connect();
        try {
            searchProtocols(*db, march(folders), feedback);
            // Reaching this line means the search returned, which the test treats as a failure.
            QFAIL("the search ended without an error");
        } catch (const kq::Error& e) {
            QVERIFY2(e.message().contains(error) && e.message().contains(QStringLiteral("não é um número inteiro")),
                     qPrintable(e.message()));
        }
        // Rows filled before the error keep their protocols.
        QCOMPARE(kq::test::protocolRows(*db), expanded(expectedRows));
    }

    // The scans read every file once and give what reading the folder file by file for every invoice gives.
    void onePassAgreesWithFileByFile_data() {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("duplicates");
        QTest::addColumn<bool>("withNumberThatIsNone");
        // Seed 6 adds the non-integer row, so exactly one seed per scan checks that the error
        // arises at the same point in both.
        for (quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
            QTest::addRow("search, seed %u", seed) << seed << false << (seed == 6);
            QTest::addRow("check, seed %u", seed) << seed << true << (seed == 6);
        }
    }
    void onePassAgreesWithFileByFile() {
        QFETCH(quint32, seed);
        QFETCH(bool, duplicates);
        QFETCH(bool, withNumberThatIsNone);
        struct Run {
            QStringList steps, rows, lines, updated;
            QString error;
        };
        const auto run = [&](bool indexed) {
            // A fresh generator from the same seed in each call, so both runs build identical rows
            // and files.
            QRandomGenerator random(seed);
            QStringList rows, files;
            // Forty rows with numbers 1 to 30, so repeats are likely; about one in five is dated
            // outside the range and one in six already has a PROTO.
            for (int i = 0; i < 40; ++i)
                rows << QStringLiteral("%1|%2|%3")
                            .arg(1 + random.bounded(30), 6, 10, QLatin1Char('0'))
                            .arg(random.bounded(5) == 0 ? QStringLiteral("28/02/2024") : QStringLiteral("05/03/2024"))
                            .arg(random.bounded(6) == 0 ? QStringLiteral("OLD") : QString());
            if (withNumberThatIsNone) rows << QStringLiteral("0000X7|05/03/2024");
            const QStringList statuses{"100", "100", "100", "150", "110", "302"};
            for (int i = 0; i < 45; ++i) {
                // Five-digit names may repeat; addFile's WriteOnly open then replaces the earlier
                // file, the same way in both runs.
                const QString name = QStringLiteral("%1-nfe.xml").arg(random.bounded(100000), 5, 10, QLatin1Char('0'));
                // About one in twenty each is unreadable, an event or the TXT invoice; the rest
                // are NF-e files whose status is 100 half the time.
                const int kind = random.bounded(20);
                files << (kind == 0   ? name + QStringLiteral(":bad")
                          : kind == 1 ? name + QStringLiteral(":event:") + QString::number(1 + random.bounded(30))
                          : kind == 2 ? name + QStringLiteral(":txt")
                                      : QStringLiteral("%1:%2:%3:d%4=").arg(name).arg(1 + random.bounded(30))
                                            .arg(statuses[random.bounded(6)]).arg(i));
            }
            const ProtocolFolders folders(rowsOf(rows));
            addFiles(folders, files);
            RecordingFeedback feedback;
            Run result;
            const auto db = folders.connect();
            const ScanRequest request = march(folders, true);
            // The check's log goes to a file in the DBF folder; only the lines returned in the
            // outcome are compared.
            const QString log = folders.dbf() + QStringLiteral("/log.txt");
            try {
                const ScanOutcome outcome = duplicates ? (indexed ? checkDuplicates(*db, request, log, feedback)
                                                                  : kq::test::checkFileByFile(*db, request, feedback))
                                                       : (indexed ? searchProtocols(*db, request, feedback)
                                                                  : kq::test::searchFileByFile(*db, request, feedback));
                result.lines = outcome.logLines;
                for (const UpdatedInvoice& invoice : outcome.updated) result.updated << invoice.number + u'=' + invoice.protocol;
            } catch (const kq::Error& e) {
                // Only the first eight characters of the message are kept for comparison.
                result.error = e.message().left(8);
            }
            result.steps = feedback.steps;
            // The table is read even after an error, so partial writes are compared as well.
            result.rows = kq::test::protocolRows(*db);
            return result;
        };
        const Run indexed = run(true);
        const Run reference = run(false);
        QCOMPARE(indexed.error, reference.error);
        // An error occurs exactly when the non-integer row is present.
        QCOMPARE(indexed.error.isEmpty(), !withNumberThatIsNone);
        QCOMPARE(indexed.steps, reference.steps);
        QCOMPARE(indexed.updated, reference.updated);
        QCOMPARE(indexed.lines, reference.lines);
        QCOMPARE(indexed.rows, reference.rows);
        // Guards against both runs agreeing simply because neither reported anything.
        QVERIFY(!indexed.steps.isEmpty());
    }

    void indexReadsEachFileOnce() {
        const ProtocolFolders folders({});
        // e.xml does not end in -nfe.xml, so it is neither read nor counted.
        addFiles(folders, {"a-nfe.xml:1", "b-nfe.xml:1:150", "c-nfe.xml:bad", "d-nfe.xml:2:110", "e.xml:3"});
        QStringList progress;
        const ProtocolIndex index = ProtocolIndex::build(
            folders.xml(), [&progress](int done, int total) { progress << QStringLiteral("%1/%2").arg(done).arg(total); });
        // Progress is reported once per file read, with the total of four known from the start.
        QCOMPARE(progress, (QStringList{"1/4", "2/4", "3/4", "4/4"}));
        QCOMPARE(index.fileCount(), 4);
        QVERIFY(index.authorised(1));
        // Invoice 1 has two authorised files, a (100) and b (150).
        QCOMPARE(index.authorised(1)->count, 2);
        // Positions count from 0 in the order the files are read, and a comes first.
        QCOMPARE(index.authorised(1)->firstPosition, 0);
        // Invoice 2's only file has status 110, so it is not authorised.
        QVERIFY(!index.authorised(2));
        QCOMPARE(index.notables().size(), size_t(1));
        // The one notable file is the unreadable c, at position 2.
        QCOMPARE(index.notables()[0].position, 2);
    }
};

QTEST_GUILESS_MAIN(TestProtocolScan)
#include "tst_protocol_scan.moc"

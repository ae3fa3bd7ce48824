/*
 * Runs the SPED contributions generation on small EFD ICMS/IPI sources built by the fixture and
 * checks the registers of the output line by line. Each test gets a ContribRequest from request
 * and then adjusts what it tests. request writes the source into the temporary folder and fixes a
 * March 2024 period, an April 10 processing date and an accountant. generate runs one
 * SpedContribGeneration and reads the output back. The cases cover a clean file, block 0, document
 * values and rounding, payment and layout codes by period, block failures, a missing source,
 * complementary data and the default period.
 */
#include "Block9Arithmetic.h"
#include "SpedFixture.h"
#include "settings/IniFile.h"
#include "taxpayroll/SpedContribGeneration.h"
#include "taxpayroll/SpedPeriod.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kq::taxpayroll;
using namespace kq::test;

class TestSpedContrib : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    ContribRequest request(const QByteArray& source) {
        // Stops the whole run if the source cannot be written, since every later check would read
        // an absent or stale file.
        if (!writeFile(dir_.filePath("icms.txt"), source)) qFatal("the source file cannot be written");
        ContribRequest r;
        r.sourcePath = dir_.filePath("icms.txt");
        r.outputPath = dir_.filePath("contrib.txt");
        r.periodStart = QDate(2024, 3, 1);
        r.periodEnd = QDate(2024, 3, 31);
        // today is the processing date; register 0500 shows it as 10042024.
        r.today = QDate(2024, 4, 10);
        // An accountant is set by default, so register 0100 has its required name.
        r.complement.accountant.name = "CONTADOR";
        r.complement.accountant.cpf = "12345678909";
        r.complement.accountant.crc = "SP123";
        return r;
    }
    QList<QByteArray> generate(const ContribRequest& r, ContribOutcome* outcome = nullptr) {
        // Each call runs a fresh generation on the request.
        const ContribOutcome result = SpedContribGeneration(r).run();
        if (outcome) *outcome = result;
        // Returns the output lines whatever the outcome.
        return linesOf(r.outputPath);
    }

private Q_SLOTS:
    // A clean source gives a file the validator accepts, with consistent counts and no messages.
    void cleanFile() {
        ContribOutcome outcome;
        const auto lines = generate(request(icmsSource({IcmsDocument{}})), &outcome);
        QVERIFY2(outcome.errors.isEmpty(), qPrintable(outcome.errors.join('\n')));
        QCOMPARE(outcome.messages, QStringList());
        QVERIFY(outcome.finalMessage.startsWith("Arquivo gerado: "));
        // The counts in block 9 must match the registers actually written.
        QCOMPARE(block9Mismatches(dir_.filePath("contrib.txt")), QStringList());
        QCOMPARE(lines.first(), QByteArray("|0000|006|0|0||01032024|31032024|EMPRESA ACAO LTDA|11222333000181|SP|3550308||00|0|"));
        // 0140 holds the company with its state registration and municipality, with the name in a
        // different byte form than in 0000.
        QCOMPARE(registersOf(lines, "0140").first(), QByteArray("|0140|001|EMPRESA A\xC7\xC3O LTDA|11222333000181|SP|123456789|3550308|||"));
        QCOMPARE(registersOf(lines, "C100").first(),
                 QByteArray("|C100|1|0|P1|65|00|1|1||05032024|05032024|100,00|0|0,00|0,00|100,00|9|0,00|0,00|0,00|100,00|18,00|0,00|0,00|0,00|1,65|7,60|0,00|0,00|"));
        QCOMPARE(registersOf(lines, "C175").first(),
                 QByteArray("|C175|5102|100,00|0,00|01|100,00|1,6500|||1,65|01|100,00|7,6000|||7,60|||"));
    }

    void blockZero() {
        const auto lines = generate(request(icmsSource({})));
        // The two natures come out B before A.
        QCOMPARE(registersOf(lines, "0400"), (QList<QByteArray>{"|0400|B|NATUREZA B|", "|0400|A|NATUREZA A|"}));
        QCOMPARE(registersOf(lines, "0200"),
                 (QList<QByteArray>{"|0200|I1|ITEM UM|789||UN|00|22030000||22||18,00|", "|0200|I2|ITEM DOIS|||UN|00|22030000||22|||"}));
        QCOMPARE(registersOf(lines, "0150"),
                 (QList<QByteArray>{"|0150|P1|CLIENTE UM|1058|11222333000181|||3550308||RUA B|1||CENTRO|",
                                    "|0150|P2|PESSOA|1058||12345678909|" + QByteArray(7, '|')}));
        QCOMPARE(registersOf(lines, "0100"), (QList<QByteArray>{"|0100|CONTADOR|12345678909|SP123|||||||||||"}));
        // No 0500 is written when no account is set.
        QCOMPARE(registersOf(lines, "0500"), QList<QByteArray>());
    }

    void documents_data() {
        QTest::addColumn<IcmsDocument>("document");
        QTest::addColumn<QList<QByteArray>>("c175");
        QTest::addColumn<QByteArray>("c100Values");  // VL_DOC ... as written, fields 12 and 26-27
        IcmsDocument discount;
        discount.discount = "10,00";
        discount.lineValues = {"100,00", "50,00"};
        // Each line loses the whole discount of 10,00: 100,00 becomes 90,00 and 50,00 becomes
        // 40,00. That gives 90 × 1,65 % = 1,485 → 1,49 and 90 × 7,6 % = 6,84, then 0,66 and 3,04.
        QTest::newRow("discount taken from every line") << discount
            << QList<QByteArray>{"|C175|5102|90,00|0,00|01|90,00|1,6500|||1,49|01|90,00|7,6000|||6,84|||",
                                 "|C175|5102|40,00|0,00|01|40,00|1,6500|||0,66|01|40,00|7,6000|||3,04|||"}
            << QByteArray("100,00|1,65|7,60");
        IcmsDocument rounding;
        rounding.total = "33,33";
        rounding.lineValues = {"33,33"};
        // 33,33 × 1,65 % = 0,549945 → 0,55, and 33,33 × 7,6 % = 2,53308 → 2,53.
        QTest::newRow("halves away from zero") << rounding
            << QList<QByteArray>{"|C175|5102|33,33|0,00|01|33,33|1,6500|||0,55|01|33,33|7,6000|||2,53|||"}
            << QByteArray("33,33|0,55|2,53");
        IcmsDocument filledCancelled;
        filledCancelled.situation = "02";
        // A document in situation 02 gets no C175 and empty values, even though its source carries
        // values.
        QTest::newRow("cancelled with values") << filledCancelled << QList<QByteArray>() << QByteArray("||");
        IcmsDocument icmsCancelled;
        icmsCancelled.situation = "05";
        // Situation 05 without a total ends the same way.
        icmsCancelled.total.clear();
        QTest::newRow("voided as the ICMS file writes it") << icmsCancelled << QList<QByteArray>() << QByteArray("||");
    }
    void documents() {
        QFETCH(IcmsDocument, document);
        QFETCH(QList<QByteArray>, c175);
        QFETCH(QByteArray, c100Values);
        ContribOutcome outcome;
        const auto lines = generate(request(icmsSource({document})), &outcome);
        QCOMPARE(outcome.messages, QStringList());
        QCOMPARE(registersOf(lines, "C175"), c175);
        // split keeps the empty text before the first pipe, so index 1 is the register name and
        // index 12 is its eleventh field.
        const QList<QByteArray> c100 = registersOf(lines, "C100").first().split('|');
        QCOMPARE(c100[12] + "|" + c100[26] + "|" + c100[27], c100Values);
        QVERIFY2(outcome.errors.isEmpty(), qPrintable(outcome.errors.join('\n')));
    }

    // Each document gets the analytic lines that follow it, even when another one has the same number.
    void sameNumberInTwoDocuments() {
        IcmsDocument first, second;
        second.lineValues = {"100,00", "20,00"};
        second.total = "120,00";
        const auto lines = generate(request(icmsSource({first, second})));
        // The first document brings one analytic line and the second brings two, so there are
        // three C175s.
        QCOMPARE(registersOf(lines, "C175").size(), 3);
    }

    void paymentCodeByPeriod_data() {
        QTest::addColumn<QString>("payment");
        QTest::addColumn<QDate>("periodEnd");
        QTest::addColumn<QByteArray>("code");
        QTest::newRow("term") << "1" << QDate(2024, 3, 31) << QByteArray("1");
        QTest::newRow("without payment today") << "2" << QDate(2024, 3, 31) << QByteArray("2");
        // The same payment code 2 becomes 9 for a 2011 period, so the code depends on the period
        // end.
        QTest::newRow("without payment in 2011") << "2" << QDate(2011, 4, 30) << QByteArray("9");
        // An unknown code is written as 0.
        QTest::newRow("unknown") << "7" << QDate(2024, 3, 31) << QByteArray("0");
    }
    void paymentCodeByPeriod() {
        QFETCH(QString, payment);
        QFETCH(QDate, periodEnd);
        QFETCH(QByteArray, code);
        IcmsDocument document;
        document.payment = payment;
        ContribRequest r = request(icmsSource({document}));
        // The start follows the end's month, so the period stays inside one month.
        r.periodStart = QDate(periodEnd.year(), periodEnd.month(), 1);
        r.periodEnd = periodEnd;
        // value(0) gives an empty array on an empty file instead of reading past the list.
        QCOMPARE(generate(r).value(0).isEmpty(), false);
        QCOMPARE(registersOf(linesOf(r.outputPath), "C100").first().split('|').value(13), code);
    }

    // A value that does not convert stops its block; the later blocks and the closing block are still written.
    void failures_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("error");
        IcmsDocument badDate;
        badDate.date = "31022024";
        QTest::newRow("impossible date") << icmsSource({badDate}) << QStringList{kBlockCFailed} << "'31022024' não é uma data válida (DT_DOC do documento 1)";
        // Cutting the first line of block 0, up to and including its CRLF, removes register 0000
        // and fails both block 0 and block C.
        QTest::newRow("no company") << icmsSource({}).replace(icmsBlockZero().left(icmsBlockZero().indexOf("\r\n") + 2), "")
                                    << QStringList{kBlock0Failed, kBlockCFailed} << "não tem o registro 0000";
        // A letter in TIPO_ITEM fails only block 0, and so does a state code in COD_MUN.
        QTest::newRow("item type not a number") << icmsSource({}).replace("|UN|00|22030000||22||18,00|", "|UN|X|22030000||22||18,00|")
                                                << QStringList{kBlock0Failed} << "TIPO_ITEM do item I1";
        QTest::newRow("municipality not a number") << icmsSource({}).replace("|SP|123456789|3550308|", "|SP|123456789|SP|")
                                                   << QStringList{kBlock0Failed} << "COD_MUN da empresa";
    }
    void failures() {
        QFETCH(QByteArray, source);
        QFETCH(QStringList, messages);
        QFETCH(QString, error);
        ContribOutcome outcome;
        const auto lines = generate(request(source), &outcome);
        QCOMPARE(outcome.messages, messages);
        QVERIFY2(!outcome.errors.filter(error).isEmpty(), qPrintable(outcome.errors.join('\n')));
        // The file is still written and ends with register 9999.
        QVERIFY(outcome.written);
        QVERIFY(outcome.finalMessage.contains("Lista de erros"));
        QCOMPARE(lines.last().left(6), QByteArray("|9999|"));
        // Block 1 is still written with its opening record.
        QCOMPARE(registersOf(lines, "1001"), QList<QByteArray>{"|1001|1|"});
    }

    void missingSource() {
        ContribRequest r = request({});
        r.sourcePath = dir_.filePath("absent.txt");
        ContribOutcome outcome;
        generate(r, &outcome);
        // A missing source gives both messages and no output.
        QCOMPARE(outcome.messages, (QStringList{kMissingSource, kLoadFailed}));
        QVERIFY(!outcome.written);
        QVERIFY(!QFile::exists(r.outputPath + ".none"));
    }

    void layoutCode_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QDate>("periodEnd");
        QTest::addColumn<QByteArray>("codVer");
        QTest::addColumn<int>("regimeFields");
        QTest::addColumn<bool>("warned");
        QTest::newRow("current") << "3.2.0" << QDate(2024, 3, 31) << QByteArray("006") << 5 << false;
        // A 3.10 label for a 2024 period still writes 006 and adds exactly one warning.
        QTest::newRow("3.10 today") << "3.10" << QDate(2024, 3, 31) << QByteArray("006") << 5 << true;
        QTest::newRow("2.00 in 2011") << "2.00" << QDate(2011, 4, 30) << QByteArray("002") << 4 << false;
    }
    void layoutCode() {
        QFETCH(QString, label);
        QFETCH(QDate, periodEnd);
        QFETCH(QByteArray, codVer);
        QFETCH(int, regimeFields);
        QFETCH(bool, warned);
        ContribRequest r = request(icmsSource({IcmsDocument{}}));
        r.layoutLabel = label;
        r.periodStart = QDate(periodEnd.year(), periodEnd.month(), 1);
        r.periodEnd = periodEnd;
        ContribOutcome outcome;
        const auto lines = generate(r, &outcome);
        QCOMPARE(lines.first().split('|').value(2), codVer);
        // Counts pipes minus one: |0110|3|2|2|| has six pipes, which makes five fields with the
        // register name.
        QCOMPARE(registersOf(lines, "0110").first().count('|') - 1, regimeFields);
        QCOMPARE(!outcome.errors.filter("COD_VER gravado").isEmpty(), warned);
        QCOMPARE(outcome.errors.size(), warned ? 1 : 0);
    }

    // The complementary data reach the file and come back from the settings file under their keys.
    void complement() {
        SpedComplement data;
        data.suframa = "123456789";
        data.specialSituation = 5;
        data.taxIncidence = 2;
        data.creditAppropriation = 1;
        data.contributionType = 1;
        data.bookkeeping = 1;
        data.account = "3.1.01";
        // The accountant has one telephone, yet the expected 0100 writes it in two fields.
        data.accountant = {"CONTADOR", "12345678909", "SP123", "", "01001000", "RUA C", "5", "", "CENTRO", "1133335555", "c@d.e", ""};
        kq::settings::IniFile ini(dir_.filePath("kq.ini"));
        data.save(ini);
        QCOMPARE(ini.readString("BL_0-CONT", "CRT"), QStringLiteral("SP123"));
        // The bookkeeping choice is stored as an integer under the combo box's name in BL_C.
        QCOMPARE(ini.readInteger("BL_C", "cbIndEscri", 0), 1);
        QCOMPARE(ini.readString("BL_C", "edCtaC175"), QStringLiteral("3.1.01"));
        ContribRequest r = request(icmsSource({IcmsDocument{}}));
        // The request uses what was loaded back, not the struct that was saved, so the file shows
        // the round trip.
        r.complement = SpedComplement::load(ini);
        r.rectifying = true;
        r.complement.previousReceipt = "RECIBO";
        const auto lines = generate(r);
        // A rectifying file puts 1 right after COD_VER and the previous receipt two fields later.
        QCOMPARE(lines.first().split('|').mid(2, 4), (QList<QByteArray>{"006", "1", "", "RECIBO"}));
        QCOMPARE(registersOf(lines, "0100").first(),
                 QByteArray("|0100|CONTADOR|12345678909|SP123||01001000|RUA C|5||CENTRO|1133335555|1133335555|c@d.e||"));
        QCOMPARE(registersOf(lines, "0110").first(), QByteArray("|0110|3|2|2||"));
        // 0500 holds the processing date and the saved account twice.
        QCOMPARE(registersOf(lines, "0500").first(), QByteArray("|0500|10042024|04|S|1|3.1.01|3.1.01|||"));
        QCOMPARE(registersOf(lines, "C010").first(), QByteArray("|C010|11222333000181|2|"));
        // The account also ends each C175.
        QVERIFY(registersOf(lines, "C175").first().endsWith("|3.1.01||"));
    }

    void period_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        // 2024 is a leap year, so February ends on the 29th.
        QTest::newRow("leap February") << QDate(2024, 2, 10) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        QTest::newRow("February") << QDate(2023, 2, 28) << QDate(2023, 2, 1) << QDate(2023, 2, 28);
        QTest::newRow("April") << QDate(2024, 4, 30) << QDate(2024, 4, 1) << QDate(2024, 4, 30);
        QTest::newRow("December") << QDate(2024, 12, 1) << QDate(2024, 12, 1) << QDate(2024, 12, 31);
    }
    void period() {
        QFETCH(QDate, today);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        // The default period is the whole month that contains today.
        const SpedPeriod period = defaultSpedPeriod(today);
        QCOMPARE(period.start, start);
        QCOMPARE(period.end, end);
    }
};

QTEST_GUILESS_MAIN(TestSpedContrib)
#include "tst_spedcontrib.moc"

/*
 * Tests the low-level SPED text helpers. fieldAt, registerCode and splitFields cut a line on its
 * bars. LineReader splits a device into lines and reports each line end. Dates are parsed and
 * written as ddmmyyyy, accents are stripped, and decimals are written with a comma and fixed
 * places. chooseCode picks a layout code for a label and a period end.
 */
#include "sped/LayoutVersions.h"
#include "sped/LineReader.h"
#include "sped/SpedLine.h"
#include "sped/SpedText.h"

#include <QBuffer>
#include <QTest>

using namespace kq::sped;

class TestSpedLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Field 0 is the empty text before the leading bar, so the register is field 1. A field past
    // the last bar is empty rather than an error.
    void fieldAt_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("n");
        QTest::addColumn<QByteArray>("field");
        QTest::newRow("register") << QByteArray("|C100|0|1|") << 1 << QByteArray("C100");
        QTest::newRow("middle") << QByteArray("|C100|0|1|") << 3 << QByteArray("1");
        QTest::newRow("empty field") << QByteArray("|C100||1|") << 2 << QByteArray();
        QTest::newRow("past the last separator") << QByteArray("|C100|0|") << 3 << QByteArray();
        // Text after the final bar still counts as a field, here field 3.
        QTest::newRow("no closing separator") << QByteArray("|C100|0|abc") << 3 << QByteArray("abc");
        QTest::newRow("fewer separators") << QByteArray("|C100") << 4 << QByteArray();
    }
    void fieldAt() {
        QFETCH(QByteArray, line);
        QFETCH(int, n);
        QFETCH(QByteArray, field);
        QCOMPARE(kq::sped::fieldAt(line, n).toByteArray(), field);
    }

    void splitAndCode() {
        QCOMPARE(registerCode("|0150|X|").toByteArray(), QByteArray("0150"));
        // The trailing empty field before the final bar is kept: an empty field 0, then C100, then
        // an empty field make 3.
        const auto fields = splitFields("|9900|C100||");
        QCOMPARE(fields.size(), 3);
        QCOMPARE(fields[1].toByteArray(), QByteArray("C100"));
        QVERIFY(fields[2].isEmpty());
        // Unlike fieldAt, splitFields answers nothing at all for a line missing its closing bar.
        QVERIFY(splitFields("|9900|C100").isEmpty());
    }

    // Line ends of every kind, a last line without one, and a line longer than the reader's buffer.
    void lineReader() {
        const QByteArray longLine = "|X|" + QByteArray(3 * 1024 * 1024, 'a') + "|";
        // The lone "\n" and the final "|C|" without a line end check that each line reports its
        // own ending, with an empty one at end of data.
        QByteArray data = "|A|\r\n|B|\n\r\n" + longLine + "\r\n|C|";
        QBuffer buffer(&data);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        LineReader reader(buffer);
        QList<QByteArray> lines, ends;
        QByteArrayView line;
        while (reader.next(line)) {
            lines.append(line.toByteArray());
            ends.append(reader.lineEnd().toByteArray());
        }
        QCOMPARE(lines, (QList<QByteArray>{"|A|", "|B|", "", longLine, "|C|"}));
        QCOMPARE(ends, (QList<QByteArray>{"\r\n", "\n", "\r\n", "\r\n", ""}));
        // The blank line between "|B|" and the long line is counted, so five lines are reported.
        QCOMPARE(reader.lineNumber(), 5);
    }

    void dates_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("plain") << QByteArray("31012024") << QDate(2024, 1, 31);
        QTest::newRow("leap day") << QByteArray("29022024") << QDate(2024, 2, 29);
        // 2023 is not a leap year, so the 29th of February parses to nothing.
        QTest::newRow("no leap day") << QByteArray("29022023") << QDate();
        QTest::newRow("short") << QByteArray("3101202") << QDate();
        QTest::newRow("letters") << QByteArray("3101202a") << QDate();
    }
    void dates() {
        QFETCH(QByteArray, text);
        QFETCH(QDate, date);
        QCOMPARE(parseDate(text).value_or(QDate()), date);
        // Formatting is checked only for valid dates, as a round trip of the same eight digits.
        if (date.isValid()) QCOMPARE(formatDate(date), QString::fromLatin1(text));
    }

    void textValues() {
        QCOMPARE(withoutAccents(QStringLiteral("AÇÃO Índio São José")), QStringLiteral("ACAO Indio Sao Jose"));
    }

    // Rounded halves away from zero, at least one digit before the comma, the sign only for a value not zero.
    void decimals_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("places");
        QTest::addColumn<QString>("text");
        // 1.655 rounds to 1,66, and -1.655 to -1,66: halves go away from zero, not towards
        // positive infinity.
        QTest::newRow("half up") << "1.655" << 2 << "1,66";
        QTest::newRow("half down, negative") << "-1.655" << 2 << "-1,66";
        QTest::newRow("whole number") << "7" << 2 << "7,00";
        QTest::newRow("zero") << "0" << 2 << "0,00";
        QTest::newRow("below a cent") << "0.004" << 2 << "0,00";
        // -0.004 rounds to zero, so no minus sign is written.
        QTest::newRow("negative, rounded to zero") << "-0.004" << 2 << "0,00";
        QTest::newRow("negative cents") << "-0.05" << 2 << "-0,05";
        // With zero places no comma is written, and 0.5 rounds up to 1.
        QTest::newRow("no decimals") << "0.5" << 0 << "1";
        QTest::newRow("rate") << "1.65" << 4 << "1,6500";
        // Rounding the third place carries into cents at the largest magnitude tested, in both
        // signs.
        QTest::newRow("largest") << "9223372036854775.807" << 2 << "9223372036854775,81";
        QTest::newRow("large negative") << "-9223372036854775.807" << 2 << "-9223372036854775,81";
    }
    void decimals() {
        QFETCH(QString, value);
        QFETCH(int, places);
        QFETCH(QString, text);
        QCOMPARE(formatDecimal(kq::Decimal::fromText(value), places), text);
    }

    void dateTexts_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("one-digit day and month") << QDate(2024, 3, 5) << "05032024";
        QTest::newRow("first four-digit year") << QDate(1000, 1, 1) << "01011000";
        QTest::newRow("last four-digit year") << QDate(9999, 12, 31) << "31129999";
        // An invalid date formats as empty text rather than as digits.
        QTest::newRow("invalid") << QDate() << "";
    }
    void dateTexts() {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QCOMPARE(formatDate(date), text);
    }

    void layoutCodes_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QDate>("periodEnd");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("warned");
        // In every row the code follows the period end. The label only decides whether a warning
        // comes with it: 3.10 gives 005 for 2019 silently, but 006 with a warning for 2024.
        QTest::newRow("current layout") << "3.2.0" << QDate(2024, 3, 31) << "006" << false;
        QTest::newRow("3.10 of old screens in 2019") << "3.10" << QDate(2019, 6, 30) << "005" << false;
        QTest::newRow("3.10 after 2019") << "3.10" << QDate(2024, 3, 31) << "006" << true;
        QTest::newRow("2.02 is no layout") << "2.02" << QDate(2015, 5, 31) << "003" << true;
        QTest::newRow("1.01 in 2011") << "1.01" << QDate(2011, 4, 30) << "002" << false;
        QTest::newRow("1.01 in 2024") << "1.01" << QDate(2024, 1, 31) << "006" << true;
        QTest::newRow("unknown label") << "9.9" << QDate(2018, 7, 31) << "004" << true;
        // A period ending before any layout gets no code and a warning.
        QTest::newRow("before the first layout") << "3.2.0" << QDate(2010, 12, 31) << "" << true;
    }
    void layoutCodes() {
        QFETCH(QString, label);
        QFETCH(QDate, periodEnd);
        QFETCH(QString, code);
        QFETCH(bool, warned);
        const ChosenCode chosen = chooseCode(label, periodEnd);
        QCOMPARE(chosen.code, code);
        QCOMPARE(!chosen.warning.isEmpty(), warned);
    }

    void defaultLayoutIsCurrent() {
        // defaultLayoutVersion is an index into the list layoutVersions returns.
        QCOMPARE(layoutVersions().at(defaultLayoutVersion()).code, QStringLiteral("006"));
    }
};

QTEST_GUILESS_MAIN(TestSpedLine)
#include "tst_spedline.moc"

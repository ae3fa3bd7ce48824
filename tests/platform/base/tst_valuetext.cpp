/*
 * Checks text forms of values: dates and date-times as dd/MM/yyyy with an optional time, decimals
 * with a comma and no trailing zeros, parsing of those forms, rounding of decimal text, and the
 * padding for codes. An absent date formats as 30/12/1899, and parsing that text gives a valid
 * date-time at that moment rather than an absent one, so the round trip does not restore an absent
 * value.
 */
#include "base/CodePadding.h"
#include "base/Error.h"
#include "base/ValueText.h"

#include <QTest>

using namespace kq::text;

class TestValueText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formatsDateTimes_data() {
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("with time") << QDateTime(QDate(2024, 3, 5), QTime(8, 7, 6)) << "05/03/2024 08:07:06";
        // A time of exactly midnight is left out, leaving just the date.
        QTest::newRow("midnight leaves the time out") << QDateTime(QDate(2024, 12, 31), QTime(0, 0)) << "31/12/2024";
        // Any time after midnight, even one second, is printed in full.
        QTest::newRow("one second past midnight") << QDateTime(QDate(2024, 1, 1), QTime(0, 0, 1)) << "01/01/2024 00:00:01";
        // An invalid QDateTime prints the same text as the zero date-time of 30/12/1899.
        QTest::newRow("absent") << QDateTime() << "30/12/1899";
        QTest::newRow("zero date-time") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << "30/12/1899";
    }
    void formatsDateTimes() {
        QFETCH(QDateTime, value);
        QFETCH(QString, text);
        QCOMPARE(formatDateTime(value), text);
    }

    void formatsDates() {
        QCOMPARE(formatDate(QDate(2023, 7, 9)), QStringLiteral("09/07/2023"));
        // An invalid QDate also prints the zero date.
        QCOMPARE(formatDate(QDate()), QStringLiteral("30/12/1899"));
    }

    void formatsDecimals_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("one and a half") << "1.50" << "1,5";
        // Trailing zeros go, and with them the separator, so 0.000 becomes a bare 0.
        QTest::newRow("zero with places") << "0.000" << "0";
        QTest::newRow("negative") << "-12.250" << "-12,25";
        // No thousands grouping is added.
        QTest::newRow("no grouping") << "1234567.89" << "1234567,89";
    }
    void formatsDecimals() {
        QFETCH(QString, value);
        QFETCH(QString, text);
        QCOMPARE(formatDecimal(kq::Decimal::fromText(value)), text);
    }

    void formatsDoublesShortest() {
        QCOMPARE(formatDecimal(0.1), QStringLiteral("0,1"));
        QCOMPARE(formatDecimal(2.0), QStringLiteral("2"));
        // The double overload prints the shortest digits that read back as the same double, so the
        // binary error of 0.1 + 0.2 shows up.
        QCOMPARE(formatDecimal(0.1 + 0.2), QStringLiteral("0,30000000000000004"));
    }

    void parsesDateTimes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("value");
        QTest::newRow("full") << "05/03/2024 08:07:06" << QDateTime(QDate(2024, 3, 5), QTime(8, 7, 6));
        QTest::newRow("date only") << "31/12/2024" << QDateTime(QDate(2024, 12, 31), QTime(0, 0));
        QTest::newRow("one-digit day and month") << "5/3/2024" << QDateTime(QDate(2024, 3, 5), QTime(0, 0));
        // Outer blanks are trimmed, seconds may be left out, and the hour may have one digit.
        QTest::newRow("without seconds") << " 05/03/2024 8:07 " << QDateTime(QDate(2024, 3, 5), QTime(8, 7));
        QTest::newRow("absent") << "30/12/1899" << QDateTime(QDate(1899, 12, 30), QTime(0, 0));
        // An impossible date gives nothing; it is not rolled over into the next month.
        QTest::newRow("impossible date") << "31/02/2024" << QDateTime();
        QTest::newRow("impossible time") << "01/02/2024 25:00:00" << QDateTime();
        // ISO form is refused, since only the dd/MM/yyyy form is read.
        QTest::newRow("ISO is not a value text") << "2024-03-05" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
    }
    void parsesDateTimes() {
        QFETCH(QString, text);
        QFETCH(QDateTime, value);
        const auto parsed = parseDateTime(text);
        // An invalid expected QDateTime stands for an expected failure to parse.
        QCOMPARE(parsed.has_value(), value.isValid());
        if (parsed) QCOMPARE(*parsed, value);
    }

    void roundsDecimalText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("places");
        QTest::addColumn<QString>("rounded");
        QTest::newRow("comma") << "2,346" << 2 << "2,35";
        // The rounding works on the digits of the text, so 2,675 rounds up exactly instead of
        // suffering the double's error.
        QTest::newRow("half away from zero") << "2,675" << 2 << "2,68";
        QTest::newRow("negative half") << "-1,005" << 2 << "-1,01";
        // The result keeps the point used in the input. Input with no separator at all, such as
        // "10", comes out with a comma.
        QTest::newRow("point kept") << "2.12345" << 4 << "2.1235";
        QTest::newRow("padded") << "10" << 2 << "10,00";
        QTest::newRow("to units") << "2,5" << 0 << "3";
        // 9,995 to 2 places carries into a new integer digit: 10,00.
        QTest::newRow("carry") << "9,995" << 2 << "10,00";
    }
    void roundsDecimalText() {
        QFETCH(QString, text);
        QFETCH(int, places);
        QFETCH(QString, rounded);
        QCOMPARE(roundDecimalText(text, places), rounded);
    }

    void roundingRefusesNonNumbers() {
        // Text that is not a single decimal, such as grouped digits or letters, throws kq::Error
        // instead of returning a value.
        QVERIFY_THROWS_EXCEPTION(kq::Error, roundDecimalText(QStringLiteral("1.234,56"), 2));
        QVERIFY_THROWS_EXCEPTION(kq::Error, roundDecimalText(QStringLiteral("abc"), 2));
    }

    void padsCodes_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("fill");
        QTest::addColumn<QString>("padding");
        // Only the padding is returned, width minus the code's length copies of fill: 13 - 3 = 10
        // blanks.
        QTest::newRow("product code") << "123" << 13 << " " << QString(10, QLatin1Char(' '));
        QTest::newRow("exact width") << "1234567890123" << 13 << " " << "";
        // A code longer than the width gets empty padding, never a negative count.
        QTest::newRow("longer") << "12345678901234" << 13 << " " << "";
        QTest::newRow("zeros") << "42" << 6 << "0" << "0000";
        QTest::newRow("empty code") << "" << 3 << "*" << "***";
    }
    void padsCodes() {
        QFETCH(QString, code);
        QFETCH(int, width);
        QFETCH(QString, fill);
        QFETCH(QString, padding);
        QCOMPARE(fGeraEspacoCodigo(code, width, fill), padding);
    }
};

// Runs without any Qt application object.
QTEST_APPLESS_MAIN(TestValueText)
#include "tst_valuetext.moc"

// How values become cell texts, which number formats are dates, which separator a text file uses.
#include "sheets/CellAddress.h"
#include "sheets/CellText.h"
#include "sheets/CsvReader.h"
#include "sheets/NumberFormats.h"

#include <QTest>

using namespace kq::sheets;

class TestCellText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void numbers_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 12.0 << "12";
        QTest::newRow("zero") << 0.0 << "0";
        // Negative zero prints as plain 0, not -0.
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("decimal comma") << 2.346 << "2,346";
        // In binary 0.1 + 0.2 is 0.30000000000000004; the rows here show at most fifteen
        // significant digits, with a decimal comma and no thousands grouping.
        QTest::newRow("binary noise hidden") << 0.1 + 0.2 << "0,3";
        QTest::newRow("no grouping") << 1234567.5 << "1234567,5";
        QTest::newRow("small") << 0.00012 << "0,00012";
        QTest::newRow("large whole") << 123456789012345.0 << "123456789012345";
        // Past fifteen digits the text switches to exponent form.
        QTest::newRow("beyond fifteen digits") << 1e20 << "1E20";
        QTest::newRow("negative") << -7.25 << "-7,25";
    }
    void numbers() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(numberText(value), text);
    }

    void serialDates_data() {
        QTest::addColumn<double>("serial");
        QTest::addColumn<bool>("from1904");
        QTest::addColumn<QString>("text");
        // Serials count days from 30/12/1899, so 45356 is 05/03/2024; 0.75 of a day is 18:00:00,
        // and a serial below 1 gives the time alone.
        QTest::newRow("date") << 45356.0 << false << "05/03/2024";
        QTest::newRow("date and time") << 45356.75 << false << "05/03/2024 18:00:00";
        QTest::newRow("time alone") << 0.5 << false << "12:00:00";
        QTest::newRow("zero") << 0.0 << false << "30/12/1899";
        // One second less 1e-9 of a day still shows 00:00:01: times round to the nearest second
        // instead of being cut off.
        QTest::newRow("rounding to the second") << 45356.0 + 1.0 / 86400 - 1e-9 << false << "05/03/2024 00:00:01";
        QTest::newRow("1904 system") << 0.0 << true << "01/01/1904";
        // In the 1904 system the same date has serial 43894, which is 1462 days less than 45356.
        QTest::newRow("1904 system, later") << 43894.0 << true << "05/03/2024";
    }
    void serialDates() {
        QFETCH(double, serial);
        QFETCH(bool, from1904);
        QFETCH(QString, text);
        QCOMPARE(serialDateText(serial, from1904), text);
    }

    void isoAndDurations() {
        QCOMPARE(isoDateText(QStringLiteral("2024-03-05")), QStringLiteral("05/03/2024"));
        QCOMPARE(isoDateText(QStringLiteral("2024-03-05T00:00:00")), QStringLiteral("05/03/2024"));
        // The half second is dropped, so 10:20:30.500 gives 10:20:30, and a midnight time is left
        // out entirely.
        QCOMPARE(isoDateText(QStringLiteral("2024-03-05T10:20:30.500")), QStringLiteral("05/03/2024 10:20:30"));
        QCOMPARE(durationText(QStringLiteral("PT12H30M00S")), QStringLiteral("12:30:00"));
        QCOMPARE(durationText(QStringLiteral("PT0H0M5.4S")), QStringLiteral("00:00:05"));
    }

    void dateFormats_data() {
        QTest::addColumn<int>("builtIn");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("date");
        // A builtIn of -1 means no built-in id, so only the custom code decides.
        QTest::newRow("built-in 14") << 14 << "" << true;
        QTest::newRow("built-in 22") << 22 << "" << true;
        QTest::newRow("built-in 46 elapsed time") << 46 << "" << true;
        QTest::newRow("built-in 4 number") << 4 << "" << false;
        QTest::newRow("custom day month year") << -1 << "dd/mm/yyyy" << true;
        QTest::newRow("custom hours") << -1 << "[h]:mm" << true;
        QTest::newRow("quoted letters") << -1 << "\"dias\" 0" << false;
        QTest::newRow("locale in brackets") << -1 << "[$R$-416] #,##0.00" << false;
        QTest::newRow("escaped letter") << -1 << "0\\d" << false;
        // Letters in quotes, after a backslash or inside a [$...] locale tag do not count toward a
        // date, but a colour in brackets is passed over and the dd/mm after it does count.
        QTest::newRow("colour then date") << -1 << "[Red]dd/mm" << true;
        QTest::newRow("grouping") << -1 << "#,##0.00" << false;
    }
    void dateFormats() {
        QFETCH(int, builtIn);
        QFETCH(QString, code);
        QFETCH(bool, date);
        QCOMPARE(isDateFormat(builtIn, code), date);
    }

    void separators_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("separator");
        // The semicolons win even though the second line holds a comma.
        QTest::newRow("semicolon") << "a;b;c\n1,5;2;3" << QChar(u';');
        QTest::newRow("comma") << "a,b,c\n1;2" << QChar(u',');
        QTest::newRow("tab") << "a\tb\tc" << QChar(u'\t');
        QTest::newRow("commas inside quotes") << "\"a,b,c\";d" << QChar(u';');
        // With no separator in sight, the semicolon is the fallback.
        QTest::newRow("one column") << "valor" << QChar(u';');
    }
    void separators() {
        QFETCH(QString, text);
        QFETCH(QChar, separator);
        QCOMPARE(csvSeparator(text), separator);
    }

    void addresses_data() {
        QTest::addColumn<QByteArray>("reference");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::newRow("A1") << QByteArray("A1") << 0 << 0;
        QTest::newRow("P12") << QByteArray("P12") << 11 << 15;
        // Rows and columns are zero-based: A–Z take 0–25, so AB is 26 + 1 = 27, and row 3 is 2.
        QTest::newRow("AB3") << QByteArray("AB3") << 2 << 27;
        QTest::newRow("lower case") << QByteArray("b2") << 1 << 1;
        QTest::newRow("no row") << QByteArray("AB") << -1 << -1;
        QTest::newRow("row zero") << QByteArray("A0") << -1 << -1;
        QTest::newRow("no letters") << QByteArray("12") << -1 << -1;
        // Anything without both letters and a row from 1 upward gives -1 for both; XFD, index
        // 16383, is the last column, so XFE fails.
        QTest::newRow("past the last column") << QByteArray("XFE1") << -1 << -1;
    }
    void addresses() {
        QFETCH(QByteArray, reference);
        QFETCH(int, row);
        QFETCH(int, column);
        const CellAddress address = parseCellAddress(reference);
        QCOMPARE(address.row, row);
        QCOMPARE(address.column, column);
    }
};

QTEST_GUILESS_MAIN(TestCellText)
#include "tst_celltext.moc"

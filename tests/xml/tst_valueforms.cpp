/*
 * Checks the forms:: functions that turn XML value text into the toolbox's display text. apply()
 * picks a function by form name and always passes "vX" as the field name. forms covers the
 * accepted inputs, including empty ones. rejects expects a kq::Error whose message names the field
 * in angle brackets and quotes the text. agreesWithValueText ties the outputs to kq::text
 * formatting and parsing.
 */
#include "base/Error.h"
#include "xml/ValueForms.h"
#include "base/ValueText.h"

#include <QTest>

using namespace kq::xml;

class TestValueForms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void forms_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expected");
        // Decimal point in, comma out, trailing zeros dropped: "12.50" gives "12,5" and "1.0000"
        // gives "1".
        QTest::newRow("amount") << "number" << QByteArray("12.50") << "12,5";
        QTest::newRow("zero amount") << "number" << QByteArray("0.00") << "0";
        QTest::newRow("whole quantity") << "number" << QByteArray("1.0000") << "1";
        QTest::newRow("ten places") << "number" << QByteArray("3.0883333333") << "3,0883333333";
        // Empty text gives "0" for number and integer, and 30/12/1899 for the date forms.
        QTest::newRow("absent number") << "number" << QByteArray() << "0";
        QTest::newRow("leading zeros") << "number" << QByteArray("007.10") << "7,1";
        QTest::newRow("fraction only") << "number" << QByteArray(".5") << "0,5";
        QTest::newRow("negative") << "number" << QByteArray("-0.50") << "-0,5";
        // Zero loses its sign, so "-0.00" shows as "0".
        QTest::newRow("negative zero") << "number" << QByteArray("-0.00") << "0";
        QTest::newRow("integer") << "integer" << QByteArray("00180082") << "180082";
        QTest::newRow("integer zero") << "integer" << QByteArray("000") << "0";
        QTest::newRow("absent integer") << "integer" << QByteArray() << "0";
        // The zone offset is dropped, not converted: 15:32:17 at -03:00 stays 15:32:17.
        QTest::newRow("date-time with zone") << "dateTime" << QByteArray("2020-03-11T15:32:17-03:00") << "11/03/2020 15:32:17";
        QTest::newRow("date-time without zone") << "dateTime" << QByteArray("2010-12-02T16:59:41") << "02/12/2010 16:59:41";
        // At exactly midnight only the date is shown; one second later at 189 the time is kept.
        QTest::newRow("midnight") << "dateTime" << QByteArray("2019-11-20T00:00:00-02:00") << "20/11/2019";
        QTest::newRow("date alone") << "dateTime" << QByteArray("2010-12-02") << "02/12/2010";
        QTest::newRow("one second past midnight") << "dateTime" << QByteArray("2024-02-29T00:00:01Z") << "29/02/2024 00:00:01";
        QTest::newRow("absent date-time") << "dateTime" << QByteArray() << "30/12/1899";
        QTest::newRow("date of a date-time") << "date" << QByteArray("2017-03-15T18:10:30-03:00") << "15/03/2017";
        QTest::newRow("absent date") << "date" << QByteArray() << "30/12/1899";
        // timeOfDay puts the time on 30/12/1899, the same date an empty value gives.
        QTest::newRow("time of day") << "timeOfDay" << QByteArray("17:04:25") << "30/12/1899 17:04:25";
        QTest::newRow("time of day at midnight") << "timeOfDay" << QByteArray("00:00:00") << "30/12/1899";
        QTest::newRow("absent time of day") << "timeOfDay" << QByteArray() << "30/12/1899";
    }
    void forms() {
        QFETCH(QString, form);
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        QCOMPARE(apply(form, text), expected);
    }

    void rejects_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QByteArray>("text");
        // Rejected inputs include a comma decimal, malformed numbers, impossible calendar values
        // (31 April, hour 24), a non-ISO date and a short time.
        QTest::newRow("comma amount") << "number" << QByteArray("12,50");
        QTest::newRow("letters") << "number" << QByteArray("abc");
        QTest::newRow("two points") << "number" << QByteArray("1.2.3");
        QTest::newRow("sign alone") << "number" << QByteArray("-");
        QTest::newRow("integer with point") << "integer" << QByteArray("12.0");
        QTest::newRow("day 31 of April") << "dateTime" << QByteArray("2024-04-31T10:00:00");
        QTest::newRow("Brazilian date") << "date" << QByteArray("15/01/2024");
        QTest::newRow("hour 24") << "dateTime" << QByteArray("2024-01-15T24:00:00");
        QTest::newRow("bad time") << "timeOfDay" << QByteArray("7:04");
    }
    void rejects() {
        QFETCH(QString, form);
        QFETCH(QByteArray, text);
        try {
            apply(form, text);
            // Reached only if apply() returned instead of throwing.
            QFAIL("accepted");
        } catch (const kq::Error& e) {
            // The message must contain "<vX>", built from the field name passed in, and the raw
            // text.
            QVERIFY2(e.message().contains("<vX>") && e.message().contains(QString::fromUtf8(text)), qPrintable(e.message()));
        }
    }

    // The reader's texts are the ones the rest of the toolbox formats and parses.
    void agreesWithValueText_data() {
        QTest::addColumn<QByteArray>("amount");
        // Each row is named after its own amount text.
        for (const char* amount : {"12.50", "0.00", "3.0883333333", "-0.50", "1000", "164746.81"}) QTest::newRow(amount) << QByteArray(amount);
    }
    void agreesWithValueText() {
        QFETCH(QByteArray, amount);
        // The view is built from the data pointer and the size, so no terminator is needed.
        const QString ours = forms::number(std::string_view(amount.constData(), size_t(amount.size())), "vX");
        QCOMPARE(ours, kq::text::formatDecimal(kq::Decimal::fromText(QString::fromLatin1(amount))));
        // Round trip: parsing the output gives a Decimal equal to the one read from the original
        // text.
        QCOMPARE(kq::text::parseDecimal(ours)->compare(kq::Decimal::fromText(QString::fromLatin1(amount))), 0);
        // The offset is ignored, and the midnight case matches whatever form formatDateTime uses
        // for a midnight value.
        QCOMPARE(forms::dateTime("2024-02-29T13:05:09-03:00", "vX"), kq::text::formatDateTime(QDateTime(QDate(2024, 2, 29), QTime(13, 5, 9))));
        QCOMPARE(forms::dateTime("2024-02-29T00:00:00-03:00", "vX"), kq::text::formatDateTime(QDateTime(QDate(2024, 2, 29), QTime(0, 0))));
    }

private:
    // Any form name not matched falls through to timeOfDay.
    static QString apply(const QString& form, const QByteArray& text) {
        const std::string_view view(text.constData(), size_t(text.size()));
        if (form == "number") return forms::number(view, "vX");
        if (form == "integer") return forms::integer(view, "vX");
        if (form == "dateTime") return forms::dateTime(view, "vX");
        if (form == "date") return forms::date(view, "vX");
        return forms::timeOfDay(view, "vX");
    }
};

QTEST_GUILESS_MAIN(TestValueForms)
#include "tst_valueforms.moc"

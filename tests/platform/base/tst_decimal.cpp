/*
 * Checks the Decimal type: parsing text with either a comma or a point, its canonical point form,
 * rejection of malformed or too-large input, rounding half away from zero, exact arithmetic and
 * comparison, and conversion from a double. parse reports failure with an empty optional, while
 * fromText throws kq::Error on the same input.
 */
#include "base/Decimal.h"
#include "base/Error.h"

#include <QTest>

using kq::Decimal;

class TestDecimal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parseAndFormat_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("canonical");
        QTest::newRow("integer") << "12" << "12";
        QTest::newRow("comma") << "1234,50" << "1234.50";
        QTest::newRow("point") << "-0.005" << "-0.005";
        // A sign with no integer digits still parses; the canonical form drops the plus and puts a
        // 0 before the point.
        QTest::newRow("leading point") << "+.5" << "0.5";
        QTest::newRow("blanks") << "  7,25 " << "7.25";
        // A point with no digits after it leaves no fraction at all in the canonical text.
        QTest::newRow("trailing point") << "3." << "3";
    }
    void parseAndFormat() {
        QFETCH(QString, text);
        QFETCH(QString, canonical);
        const auto d = Decimal::parse(text);
        QVERIFY(d.has_value());
        QCOMPARE(d->toString(), canonical);
    }

    void rejects_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("sign only") << "-";
        QTest::newRow("two points") << "1.2.3";
        // A point and a comma together are refused, so thousands grouping cannot be read by
        // mistake as a decimal separator.
        QTest::newRow("grouping") << "1.234,56";
        QTest::newRow("letters") << "12a";
        // Twenty digits exceed the range Decimal can hold, so this input is refused rather than
        // wrapped or truncated.
        QTest::newRow("too large") << "99999999999999999999";
    }
    void rejects() {
        QFETCH(QString, text);
        QVERIFY(!Decimal::parse(text).has_value());
        QVERIFY_THROWS_EXCEPTION(kq::Error, Decimal::fromText(text));
    }

    void rounding_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("places");
        QTest::addColumn<QString>("expected");
        // 2.675 has no exact double form, so a double would round it down; Decimal holds it
        // exactly and rounds up to 2.68.
        QTest::newRow("half up") << "2.675" << 2 << "2.68";
        // A negative half rounds away from zero, so -1.005 becomes -1.01, not -1.00.
        QTest::newRow("half negative away") << "-1.005" << 2 << "-1.01";
        QTest::newRow("below half") << "1.0049" << 2 << "1.00";
        // Rounding to more places than the value has pads with zeros to exactly that many places.
        QTest::newRow("pad") << "1.5" << 3 << "1.500";
        QTest::newRow("to units") << "-0.5" << 0 << "-1";
        // The carry runs through every digit: 9.995 rounds to 10.00 and gains an integer digit.
        QTest::newRow("carry") << "9.995" << 2 << "10.00";
    }
    void rounding() {
        QFETCH(QString, value);
        QFETCH(int, places);
        QFETCH(QString, expected);
        QCOMPARE(Decimal::fromText(value).rounded(places).toString(), expected);
    }

    void arithmetic() {
        const Decimal a = Decimal::fromText("0.1");
        const Decimal b = Decimal::fromText("0.2");
        // The sum is exact, unlike with doubles, where 0.1 + 0.2 is not 0.3.
        QCOMPARE((a + b).toString(), QStringLiteral("0.3"));
        QCOMPARE((a - b).toString(), QStringLiteral("-0.1"));
        QCOMPARE((Decimal::fromText("2.5") * Decimal::fromText("-1.25")).toString(), QStringLiteral("-3.125"));
        // Equality compares value, not scale, so 1.50 equals 1.5.
        QVERIFY(Decimal::fromText("1.50") == Decimal::fromText("1.5"));
        QVERIFY(Decimal::fromText("-2") < Decimal::fromText("1"));
        // fromDouble takes the double's shortest decimal form, 2.675, not its exact binary value.
        QCOMPARE(Decimal::fromDouble(2.675).toString(), QStringLiteral("2.675"));
        // normalized drops trailing zeros, and toString takes the separator to print, here a
        // comma.
        QCOMPARE(Decimal::fromText("12.500").normalized().toString(QLatin1Char(',')), QStringLiteral("12,5"));
    }
};

QTEST_GUILESS_MAIN(TestDecimal)
#include "tst_decimal.moc"

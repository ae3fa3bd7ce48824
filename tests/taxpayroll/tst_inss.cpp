/*
 * Checks the INSS table and calculation without a window. It covers the widths and deductions the
 * change rules derive, and how calculateInss splits a salary over the brackets with its total,
 * formula and ceiling flag. It also covers saving the table to section "INSS" of a settings file
 * and loading it back. The helper builds the same four brackets the window tests type, deriving
 * each width and deduction right after that bracket's limits and rate are set.
 */
#include "settings/IniFile.h"
#include "taxpayroll/InssCalculation.h"

#include <QTemporaryDir>
#include <QTest>

using kq::Decimal;
using namespace kq::taxpayroll;

namespace {

// Parses a Latin-1 literal. These literals use point decimals, while the salaries in the data rows
// use commas.
Decimal d(const char* text) { return Decimal::fromText(QString::fromLatin1(text)); }

// 0-100 at 7,5 %, 100,01-200 at 9 %, 200,01-300 at 12 %, 300,01-600 at 14 %, widths and deductions by the
// change rules, as the screen computes them when the fields are typed in order.
InssTable fourBrackets() {
    InssTable table;
    const char* limits[][3] = {{"0", "100", "7.5"}, {"100.01", "200", "9"}, {"200.01", "300", "12"}, {"300.01", "600", "14"}};
    for (int i = 0; i < 4; ++i) {
        table.brackets[i].lower = d(limits[i][0]);
        table.brackets[i].upper = d(limits[i][1]);
        table.brackets[i].rate = d(limits[i][2]);
        // Brackets are filled in order because the width reads the previous upper limit and the
        // deductions build on one another.
        table.brackets[i].width = table.computedWidth(i);
        table.brackets[i].deduction = table.computedDeduction(i);
    }
    return table;
}

QStringList texts(const InssResult& result) {
    QStringList list;
    // normalized drops trailing zeros, so 7,50 prints as 7,5.
    for (const Decimal& c : result.contributions) list.append(c.normalized().toString(QLatin1Char(',')));
    return list;
}

}  // namespace

class TestInss : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void computedColumns() {
        const InssTable table = fourBrackets();
        QStringList widths, deductions;
        for (const InssBracket& b : table.brackets) {
            widths.append(b.width.normalized().toString(QLatin1Char(',')));
            deductions.append(b.deduction.normalized().toString(QLatin1Char(',')));
        }
        QCOMPARE(widths, (QStringList{"100", "100", "100", "300", "0", "0"}));
        QCOMPARE(deductions, (QStringList{"0", "1,5", "7,5", "13,5", "0", "0"}));
        // The ceiling here is 600, the upper limit of bracket 4.
        QCOMPARE(table.ceiling(), d("600"));
    }

    void calculation_data() {
        QTest::addColumn<QString>("salary");
        QTest::addColumn<QStringList>("contributions");
        QTest::addColumn<QString>("total");
        QTest::addColumn<bool>("aboveCeiling");
        QTest::addColumn<QString>("formula");
        QTest::newRow("third bracket") << "250" << QStringList{"7,5", "9", "6", "0", "0", "0"} << "22,50" << false
                                       << "((250,00 X 12,00)/100) - 7,500";
        QTest::newRow("above the ceiling") << "700" << QStringList{"7,5", "9", "12", "42", "0", "0"} << "70,50" << true
                                           << "VALOR FIXO ESTIPULADO";
        // Exactly 100 stays in the first bracket: 100 × 7,5/100 = 7,50, with no deduction.
        QTest::newRow("exactly the first width") << "100" << QStringList{"7,5", "0", "0", "0", "0", "0"} << "7,50" << false
                                                 << "(100,00 X 7,50)/100";
        QTest::newRow("at the ceiling") << "600" << QStringList{"7,5", "9", "12", "42", "0", "0"} << "70,50" << false
                                        << "((600,00 X 14,00)/100) - 13,500";
        // 100,33 puts 0,33 in the second bracket. 0,33 × 9/100 = 0,0297 is kept to four places,
        // and 7,5 + 0,0297 = 7,5297 totals 7,53.
        QTest::newRow("four decimals") << "100,33" << QStringList{"7,5", "0,0297", "0", "0", "0", "0"} << "7,53" << false
                                       << "((100,33 X 9,00)/100) - 1,500";
    }
    void calculation() {
        QFETCH(QString, salary);
        QFETCH(QStringList, contributions);
        QFETCH(QString, total);
        QFETCH(bool, aboveCeiling);
        QFETCH(QString, formula);
        const InssResult result = calculateInss(fourBrackets(), Decimal::fromText(salary));
        QCOMPARE(texts(result), contributions);
        QCOMPARE(result.totalText(), total);
        QCOMPARE(result.aboveCeiling, aboveCeiling);
        QCOMPARE(result.formula, formula);
    }

    void onlyFirstBracket() {
        InssTable table;
        table.brackets[0].upper = d("1000");
        table.brackets[0].rate = d("8");
        // With no lower limit, the width is the whole 1000.
        table.brackets[0].width = table.computedWidth(0);
        // 500 × 8/100 = 40.
        QCOMPARE(texts(calculateInss(table, d("500"))).first(), QStringLiteral("40"));
        const InssResult above = calculateInss(table, d("1500"));
        // 1500 is above the 1000 ceiling, so the total stops at 1000 × 8/100 = 80,00.
        QCOMPARE(above.totalText(), QStringLiteral("80,00"));
        QVERIFY(above.aboveCeiling);
    }

    // The width of a later bracket counts from the previous upper limit and needs both limits above 0; a rate
    // of 0 clears the deduction.
    void changeRules() {
        InssTable table = fourBrackets();
        table.brackets[1].lower = d("150");
        // With lower 150 the width is still 200 - 100, counted from bracket 1's upper limit.
        QCOMPARE(table.computedWidth(1), d("100"));
        table.brackets[1].lower = Decimal();
        QCOMPARE(table.computedWidth(1), Decimal());
        table.brackets[2].rate = Decimal();
        QCOMPARE(table.computedDeduction(2), Decimal());
        table.brackets[0].upper = Decimal();
        // The first bracket gets no width without an upper limit.
        QCOMPARE(table.computedWidth(0), Decimal());
    }

    void settingsFile() {
        QTemporaryDir dir;
        kq::settings::IniFile ini(dir.filePath("kq.ini"));
        // An empty file loads a table whose ceiling is zero.
        QCOMPARE(InssTable::load(ini).ceiling(), Decimal());
        const InssTable table = fourBrackets();
        table.save(ini);
        QCOMPARE(ini.keys("INSS").size(), 30);
        QCOMPARE(ini.keys("INSS").first(), QStringLiteral("01_INICIAL"));
        QCOMPARE(ini.keys("INSS").last(), QStringLiteral("06_DEDU"));
        QCOMPARE(ini.readString("INSS", "02_INICIAL"), QStringLiteral("100,01"));
        QCOMPARE(ini.readString("INSS", "04_DEDU"), QStringLiteral("13,5"));
        // A rate that is not a number loads as zero and leaves the other fields as stored.
        ini.writeString("INSS", "03_ALIQ", "doze");
        const InssTable loaded = InssTable::load(ini);
        QCOMPARE(loaded.brackets[2].rate, Decimal());
        QCOMPARE(loaded.brackets[3].deduction, d("13.5"));
        QCOMPARE(loaded.brackets[1].lower, d("100.01"));
    }
};

QTEST_GUILESS_MAIN(TestInss)
#include "tst_inss.moc"

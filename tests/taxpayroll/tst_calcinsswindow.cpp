/*
 * Drives the INSS calculation window through its named controls. It checks that typed bracket
 * limits and rates fill the width and deduction columns, that a salary is split into per-bracket
 * contributions with a total and formula, and that the table survives a save and reload. Each test
 * builds a fresh WindowContext, whose settings file the window reads and writes, and most type the
 * same four brackets before acting.
 */
#include "WindowContext.h"
#include "WindowControls.h"

#include "taxpayroll/fCalcInss.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using kq::taxpayroll::TfrmCalcInss;
using kq::test::click;
using kq::test::control;

namespace {

// Builds a control name from a prefix and a two-digit bracket number, so ("edFxIni", 1) gives
// "edFxIni01".
QString field(const char* prefix, int bracket) { return QString::asprintf("%s%02d", prefix, bracket); }

// Types the four brackets 0-100 at 7,5 %, 100,01-200 at 9 %, 200,01-300 at 12 %, 300,01-600 at 14 %, field by
// field as a user does, so that the change rules compute widths and deductions.
void typeFourBrackets(const TfrmCalcInss& w) {
    // The texts use a comma decimal, as the screen does, and each row holds the lower limit, the
    // upper limit and the rate.
    const char* rows[][3] = {{"0", "100", "7,5"}, {"100,01", "200", "9"}, {"200,01", "300", "12"}, {"300,01", "600", "14"}};
    for (int i = 0; i < 4; ++i) {
        control<QLineEdit>(w, field("edFxIni", i + 1))->setText(QString::fromLatin1(rows[i][0]));
        control<QLineEdit>(w, field("edFxFin", i + 1))->setText(QString::fromLatin1(rows[i][1]));
        control<QLineEdit>(w, field("edFxAliq", i + 1))->setText(QString::fromLatin1(rows[i][2]));
    }
}

// Collects the six fields 01 to 06 of one column, so the unused brackets 5 and 6 show up as "0".
QStringList column(const TfrmCalcInss& w, const char* prefix) {
    QStringList texts;
    for (int i = 1; i <= 6; ++i) texts << control<QLineEdit>(w, field(prefix, i))->text();
    return texts;
}

}  // namespace

class TestCalcInssWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void typedTableComputesItsColumns() {
        kq::test::WindowContext c;
        TfrmCalcInss w(c.context);
        typeFourBrackets(w);
        // Each width counts from the previous upper limit: 100 - 0, 200 - 100, 300 - 200 and 600 -
        // 300.
        QCOMPARE(column(w, "edFxCalc"), (QStringList{"100", "100", "100", "300", "0", "0"}));
        // Each deduction adds the previous upper limit times the rate step: 100 × (9 - 7,5)/100 =
        // 1,5, then 1,5 + 200 × 3/100 = 7,5, then 7,5 + 300 × 2/100 = 13,5.
        QCOMPARE(column(w, "edFxDed"), (QStringList{"0", "1,5", "7,5", "13,5", "0", "0"}));
    }

    void calculation_data() {
        QTest::addColumn<QString>("salary");
        QTest::addColumn<QStringList>("contributions");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<bool>("ceiling");
        // 250 fills 100 at 7,5 % and 100 at 9 %, which leaves 50 at 12 % = 6. The sum 7,5 + 9 + 6
        // = 22,50 equals 250 × 12/100 - 7,5.
        QTest::newRow("third bracket") << "250" << QStringList{"7,5", "9", "6", "0", "0", "0"} << "22,50"
                                       << "((250,00 X 12,00)/100) - 7,500" << false;
        // Above 600 every bracket is full, the total stays at 70,50, and the fixed-value text
        // replaces the formula.
        QTest::newRow("above the ceiling") << "700" << QStringList{"7,5", "9", "12", "42", "0", "0"} << "70,50"
                                           << "VALOR FIXO ESTIPULADO" << true;
        // 33,33 × 7,5/100 = 2,49975, which the contribution field shows as 2,5 while the total
        // reads 2,50.
        QTest::newRow("first bracket, rounded to three places on screen")
            << "33,33" << QStringList{"2,5", "0", "0", "0", "0", "0"} << "2,50" << "(33,33 X 7,50)/100" << false;
        // Exactly 600 still gets the last bracket's formula, 600 × 14/100 - 13,5 = 70,50, and no
        // ceiling message.
        QTest::newRow("the ceiling itself") << "600,00" << QStringList{"7,5", "9", "12", "42", "0", "0"} << "70,50"
                                            << "((600,00 X 14,00)/100) - 13,500" << false;
    }
    void calculation() {
        QFETCH(QString, salary);
        QFETCH(QStringList, contributions);
        QFETCH(QString, total);
        QFETCH(QString, formula);
        QFETCH(bool, ceiling);
        kq::test::WindowContext c;
        TfrmCalcInss w(c.context);
        // The window is shown because isVisible on the ceiling label is false while its parent is
        // hidden.
        w.show();
        typeFourBrackets(w);
        control<QLineEdit>(w, "edSalCalc")->setText(salary);
        click(w, "btCalcInss");
        QCOMPARE(column(w, "edCalc"), contributions);
        QCOMPARE(control<QLabel>(w, "pnlValorInss")->text(), total);
        QCOMPARE(control<QLabel>(w, "pnlFormula")->text(), formula);
        QCOMPARE(control<QLabel>(w, "lbMsgTeto")->isVisible(), ceiling);
    }

    void salaryNotAboveZeroDoesNothing_data() {
        QTest::addColumn<QString>("salary");
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-5";
        QTest::newRow("empty") << "";
    }
    void salaryNotAboveZeroDoesNothing() {
        QFETCH(QString, salary);
        kq::test::WindowContext c;
        TfrmCalcInss w(c.context);
        typeFourBrackets(w);
        control<QLineEdit>(w, "edSalCalc")->setText(salary);
        click(w, "btCalcInss");
        // With no salary above zero, the total stays at 0,00 and the formula label keeps its
        // template text.
        QCOMPARE(control<QLabel>(w, "pnlValorInss")->text(), QStringLiteral("0,00"));
        QCOMPARE(control<QLabel>(w, "pnlFormula")->text(), QStringLiteral("(SALARIO X ALIQUOTA) - DEDUÇÃO"));
    }

    // The table goes to section "INSS" and comes back as stored, widths and deductions included, even where
    // they differ from what the rules compute.
    void tableRoundTripsThroughTheSettings() {
        kq::test::WindowContext c;
        {
            // The window lives only in this block, so it is destroyed before the settings are read
            // back.
            TfrmCalcInss w(c.context);
            typeFourBrackets(w);
            click(w, "btGravaTabela");
        }
        QCOMPARE(c.ini.readString("INSS", "02_INICIAL"), QStringLiteral("100,01"));
        QCOMPARE(c.ini.readString("INSS", "04_DEDU"), QStringLiteral("13,5"));
        // Six brackets with five keys each give 30 keys, written for the empty brackets too.
        QCOMPARE(c.ini.keys("INSS").size(), 30);
        QCOMPARE(c.ini.keys("INSS").first(), QStringLiteral("01_INICIAL"));
        QCOMPARE(c.ini.keys("INSS").last(), QStringLiteral("06_DEDU"));
        // Values that disagree with the rules, or are not numbers, are written straight into the
        // settings.
        c.ini.writeString("INSS", "02_CALC", "99,99");
        c.ini.writeString("INSS", "03_DEDU", "1234,5678");
        c.ini.writeString("INSS", "05_ALIQ", "abc");
        TfrmCalcInss w(c.context);
        // The stored 99,99 replaces the computed 100, so loading does not rerun the change rules.
        QCOMPARE(column(w, "edFxCalc"), (QStringList{"100", "99,99", "100", "300", "0", "0"}));
        // 1234,5678 comes back with a thousands point and three decimals.
        QCOMPARE(column(w, "edFxDed"), (QStringList{"0", "1,5", "1.234,568", "13,5", "0", "0"}));
        // A rate that is not a number loads as 0.
        QCOMPARE(control<QLineEdit>(w, "edFxAliq05")->text(), QStringLiteral("0"));
    }

    void fitsTheScreen() {
        kq::test::WindowContext c;
        TfrmCalcInss w(c.context);
        w.show();
        QVERIFY(w.width() <= 1366 && w.height() <= 768);
        QVERIFY(w.windowTitle() == QStringLiteral("CALCULO INSS"));
    }
};

QTEST_MAIN(TestCalcInssWindow)
#include "tst_calcinsswindow.moc"

/*
 * Checks how typed wait text becomes milliseconds. Going by the rows, a number under 1000 counts
 * as seconds and 1000 or more as milliseconds, surrounding blanks are allowed, and empty,
 * non-numeric, negative or comma-decimal text gives no value.
 */
#include "dfe/WsTiming.h"

#include <QtTest>

class TestWsTiming : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void typedWait_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("expected");  // -1: keep the current value
        QTest::newRow("seconds") << "5" << 5000;
        QTest::newRow("milliseconds") << "1500" << 1500;
        // 999 and 1000 sit on either side of the switch from seconds to milliseconds, so 999
        // becomes 999000 while 1000 stays 1000.
        QTest::newRow("999 is seconds") << "999" << 999000;
        QTest::newRow("1000 is milliseconds") << "1000" << 1000;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("blanks around") << " 7 " << 7000;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("text") << "cinco" << -1;
        QTest::newRow("negative") << "-5" << -1;
        QTest::newRow("decimal") << "1,5" << -1;
    }
    void typedWait() {
        QFETCH(QString, typed);
        QFETCH(int, expected);
        // value_or(-1) turns the empty optional into the -1 that the rows use for refused text.
        QCOMPARE(kq::dfe::typedWaitMilliseconds(typed).value_or(-1), expected);
    }
};

QTEST_GUILESS_MAIN(TestWsTiming)
#include "tst_ws_timing.moc"

#include "settings/ProcessProtection.h"

#include <QTest>

// The program and kqcli make themselves non-dumpable first thing, so that a crash writes no core file
// holding a decrypted password.
class TestProcessProtection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void processBecomesNonDumpable() {
#ifndef Q_OS_LINUX
        QSKIP("non-dumpable processes are a Linux facility");
#endif
        QVERIFY(!kq::settings::processMemoryProtected());
        kq::settings::protectProcessMemory();
        QVERIFY(kq::settings::processMemoryProtected());
    }
};

QTEST_GUILESS_MAIN(TestProcessProtection)
#include "tst_processprotection.moc"

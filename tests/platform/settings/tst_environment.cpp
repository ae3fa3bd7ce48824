/*
 * Tests fGravarRegistro and fLerRegistro as a setter and getter of the process environment. Values
 * round-trip, including accented text, '=' and empty. A variable never set reads as empty, and
 * invalid names are reported through a nonzero result instead of an exception. A child process
 * started afterwards sees the value.
 */
#include "settings/ProcessEnvironment.h"

#include <QProcess>
#include <QTest>

using kq::settings::fGravarRegistro;
using kq::settings::fLerRegistro;

class TestEnvironment : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void setAndReadBack_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("path") << "C:\\KQ\\ESTOQUE";
        QTest::newRow("accented") << "SÃO JOSÉ";
        QTest::newRow("with equals") << "a=b;c";
        // An empty value must read back as empty, the same result as an unset variable.
        QTest::newRow("empty") << "";
    }
    void setAndReadBack() {
        QFETCH(QString, value);
        QCOMPARE(fGravarRegistro(QStringLiteral("KQ_TEST_VAR"), value), 0);
        QCOMPARE(fLerRegistro(QStringLiteral("KQ_TEST_VAR")), value);
    }

    void missingVariableReadsEmpty() {
        QCOMPARE(fLerRegistro(QStringLiteral("KQ_TEST_NEVER_SET_3F9A")), QString());
    }

    void invalidNameIsReportedByResult() {
        // An empty name and a name containing '=' cannot be environment names, so both must return
        // nonzero.
        QVERIFY(fGravarRegistro(QString(), QStringLiteral("x")) != 0);
        QVERIFY(fGravarRegistro(QStringLiteral("A=B"), QStringLiteral("x")) != 0);
    }

    void childProcessInheritsTheValue() {
#ifdef Q_OS_WIN
        QSKIP("checked with a POSIX shell");
#else
        QCOMPARE(fGravarRegistro(QStringLiteral("KQ_TEST_CHILD"), QStringLiteral("herdado")), 0);
        QProcess shell;
        // printf %s adds no newline, so the output can be compared byte for byte with the value.
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("printf %s \"$KQ_TEST_CHILD\"")});
        QVERIFY(shell.waitForFinished(10000));
        QCOMPARE(shell.readAllStandardOutput(), QByteArray("herdado"));
#endif
    }
};

QTEST_GUILESS_MAIN(TestEnvironment)
#include "tst_environment.moc"

/*
 * Runs the built kqcli verify-xml command as a child process on one fixture folder and checks its
 * exit code, standard output and standard error. initTestCase writes that folder once. Every
 * commandLines row and both PDF tests then reuse it through folder_. kqcli puts the verify-xml
 * subcommand in front of each argument list and strips the display variables from the child's
 * environment.
 */
#include "KqcliRun.h"
#include "VerifyFixtures.h"

#include <QTemporaryDir>
#include <QtTest>

using kq::test::KqcliRun;

// kqcli verify-xml as support staff run it: the totals on standard output, errors with a non-zero exit.
class TestVerifyXmlCli : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Written once in initTestCase and read by every later test. It sits inside dir_ and is
    // removed with it.
    QString folder_;

    // Runs kqcli without a display, as on a server.
    static KqcliRun kqcli(const QStringList& args) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Removing these three variables leaves the child no display to connect to, the same as on
        // a machine without one.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QLatin1String(name));
        return kq::test::runKqcli(QStringList{QStringLiteral("verify-xml")} + args, env, {});
    }

private Q_SLOTS:
    void initTestCase() {
        // A skip in initTestCase skips every test of the class, so a binary that was not built is
        // not reported as a string of failures.
        if (!QFileInfo(kq::test::kqcliPath()).isExecutable()) QSKIP("kqcli is not built");
        folder_ = dir_.filePath(QStringLiteral("xml"));
        // Fields are model;number;status;total;receipt;emission. Number 10 is authorised twice, so
        // 12,50 is kept and one duplicate is counted. Number 11 is cancelled at 3,00. Number 12
        // has no receipt, so it is dated by its emission on 1 December and falls outside November.
        kq::test::writeVerificationFolder(folder_, {QStringLiteral("65;10;100;10.00;2026-11-10;2026-11-10"),
                                                    QStringLiteral("65;10;100;12.50;2026-11-11;2026-11-11"),
                                                    QStringLiteral("65;11;101;3.00;2026-11-12;2026-11-12"),
                                                    QStringLiteral("55;12;0;4.00;;2026-12-01")});
    }

    void commandLines_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");  // a part of standard error
        QTest::newRow("totals") << QStringList{"--from", "01/11/2026", "--to", "30/11/2026"} << 0
                                << "AUTORIZADAS 0001 12,50\nCANCELADAS 0001 3,00\nOUTRAS 0000 0,00\nFORA 0001\nDUPLICADAS 0001\n"
                                << "";
        // Moving the end to 1 December brings number 12 inside: it leaves FORA and joins OUTRAS
        // with its 4,00.
        QTest::newRow("period to the day after") << QStringList{"--from", "01/11/2026", "--to", "01/12/2026"} << 0
                                << "AUTORIZADAS 0001 12,50\nCANCELADAS 0001 3,00\nOUTRAS 0001 4,00\nFORA 0000\nDUPLICADAS 0001\n"
                                << "";
        // November has no 31st, so the date is refused before any totals are printed and standard
        // output stays empty.
        QTest::newRow("no such day") << QStringList{"--from", "31/11/2026", "--to", "30/11/2026"} << 1 << ""
                                     << "'31/11/2026' não é uma data válida";
        // With only the folder given, the command answers with its usage line.
        QTest::newRow("no period") << QStringList{} << 1 << "" << "uso: kqcli verify-xml";
        // An unknown option fails the run even when the period is valid.
        QTest::newRow("unknown option") << QStringList{"--from", "01/11/2026", "--to", "30/11/2026", "--x"} << 1 << ""
                                        << "opção desconhecida --x";
    }
    void commandLines() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const KqcliRun run = kqcli(QStringList{folder_} + args);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.out, out);
        // Only a part of standard error is given, so it is checked by containment. An empty
        // expected part matches any output.
        QVERIFY2(run.err.contains(err), qPrintable(run.err));
    }

    void missingFolderFails() {
        const QString missing = dir_.filePath(QStringLiteral("NO SUCH FOLDER"));
        const QString pdf = dir_.filePath(QStringLiteral("vazio.pdf"));
        const KqcliRun run = kqcli({missing, QStringLiteral("--from"), QStringLiteral("01/11/2026"), QStringLiteral("--to"),
                               QStringLiteral("30/11/2026"), QStringLiteral("--pdf"), pdf});
        QVERIFY(run.exitCode != 0);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.contains(QString::fromUtf8("DIR. XML NÃO ENCONTRADO: ") + missing), qPrintable(run.err));
        // The missing folder ends the run before any PDF file is created.
        QVERIFY(!QFileInfo::exists(pdf));
    }

    void writesTheReportWithoutADisplay() {
        const QString pdf = dir_.filePath(QStringLiteral("relatorio.pdf"));
        const KqcliRun run = kqcli({folder_, QStringLiteral("--from"), QStringLiteral("01/11/2026"), QStringLiteral("--to"),
                               QStringLiteral("30/11/2026"), QStringLiteral("--pdf"), pdf});
        QCOMPARE(run.exitCode, 0);
        // The page count is reported on standard error.
        QVERIFY2(run.err.contains(QStringLiteral("1 página(s)")), qPrintable(run.err));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Every PDF file begins with the five bytes "%PDF-".
        QVERIFY(file.read(5) == "%PDF-");
    }
};

QTEST_GUILESS_MAIN(TestVerifyXmlCli)
#include "tst_verifyxmlcli.moc"

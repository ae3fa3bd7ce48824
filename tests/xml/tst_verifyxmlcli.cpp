#include "TestPaths.h"
#include "VerifyFixtures.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// kqcli verify-xml as support staff run it: the totals on standard output, errors with a non-zero exit.
class TestVerifyXmlCli : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString kqcli_;
    QString folder_;

    struct Run {
        int exitCode = -1;
        QString out;
        QString err;
    };

    // Runs kqcli without a display, as on a server.
    Run kqcli(const QStringList& args) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QLatin1String(name));
        process.setProcessEnvironment(env);
        process.start(kqcli_, QStringList{QStringLiteral("verify-xml")} + args);
        if (!process.waitForFinished(120000)) return {};
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

private Q_SLOTS:
    void initTestCase() {
        kqcli_ = kq::test::buildDir() + QStringLiteral("/src/cli/kqcli");
        if (!QFileInfo(kqcli_).isExecutable()) QSKIP("kqcli is not built");
        folder_ = dir_.filePath(QStringLiteral("xml"));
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
        QTest::newRow("period to the day after") << QStringList{"--from", "01/11/2026", "--to", "01/12/2026"} << 0
                                << "AUTORIZADAS 0001 12,50\nCANCELADAS 0001 3,00\nOUTRAS 0001 4,00\nFORA 0000\nDUPLICADAS 0001\n"
                                << "";
        QTest::newRow("no such day") << QStringList{"--from", "31/11/2026", "--to", "30/11/2026"} << 1 << ""
                                     << "'31/11/2026' não é uma data válida";
        QTest::newRow("no period") << QStringList{} << 1 << "" << "usage: kqcli verify-xml";
        QTest::newRow("unknown option") << QStringList{"--from", "01/11/2026", "--to", "30/11/2026", "--x"} << 1 << ""
                                        << "unknown option --x";
    }
    void commandLines() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const Run run = kqcli(QStringList{folder_} + args);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.out, out);
        QVERIFY2(run.err.contains(err), qPrintable(run.err));
    }

    void missingFolderFails() {
        const QString missing = dir_.filePath(QStringLiteral("NO SUCH FOLDER"));
        const QString pdf = dir_.filePath(QStringLiteral("vazio.pdf"));
        const Run run = kqcli({missing, QStringLiteral("--from"), QStringLiteral("01/11/2026"), QStringLiteral("--to"),
                               QStringLiteral("30/11/2026"), QStringLiteral("--pdf"), pdf});
        QVERIFY(run.exitCode != 0);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.contains(QString::fromUtf8("DIR. XML NÃO ENCONTRADO: ") + missing), qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(pdf));
    }

    void writesTheReportWithoutADisplay() {
        const QString pdf = dir_.filePath(QStringLiteral("relatorio.pdf"));
        const Run run = kqcli({folder_, QStringLiteral("--from"), QStringLiteral("01/11/2026"), QStringLiteral("--to"),
                               QStringLiteral("30/11/2026"), QStringLiteral("--pdf"), pdf});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains(QStringLiteral("1 page(s)")), qPrintable(run.err));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5) == "%PDF-");
    }
};

QTEST_GUILESS_MAIN(TestVerifyXmlCli)
#include "tst_verifyxmlcli.moc"

/*
 * Runs the built kqcli return-invoice command against a temporary DBF folder from ReturnFolder
 * that holds two item rows. It checks the exit code, the exact standard output, and that standard
 * error contains the expected text. runs() skips when kqcli is not executable. When a run fails,
 * it also checks that the folder's written files are unchanged, so a refused generation writes
 * nothing.
 */
#include "KqcliRun.h"
#include "ReturnFixture.h"

#include "dbftools/returninvoice/ReturnTexts.h"

#include <QTest>

using kq::test::ReturnFolder;

// kqcli return-invoice: the window's generation from the command line.
class TestReturnInvoiceCli : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void runs_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        // These arguments are shared by the two rows that append them. The payment-missing row
        // writes the CFOP without the dot and is expected to fail only on the payment.
        const QStringList common{"--payment", "1", "--cfop", "5.202", "--model", "55"};
        // On success the standard output lists the new invoice and duplicate numbers, then the
        // item count, then each item code in order.
        QTest::newRow("generated") << (QStringList{"--nf", "000500"} + common) << 0
                                   << "nota: 000042\nduplicata: 000008\nitens: 2\nitem 1: 10001\nitem 2: 10002\n"
                                   << kq::returninvoice::kGenerated;
        // Entry invoice 000600 belongs to two suppliers, so the lookup is refused: exit code 1, no
        // standard output.
        QTest::newRow("two suppliers with one number") << (QStringList{"--nf", "000600"} + common) << 1 << ""
                                                       << kq::returninvoice::kInvoiceNotFound;
        QTest::newRow("payment missing")
            << QStringList{"--nf", "000500", "--payment", "9", "--cfop", "5202", "--model", "55"} << 1 << ""
            << kq::returninvoice::kPaymentNotFound;
    }
    void runs() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        if (!QFileInfo(kq::test::kqcliPath()).isExecutable()) QSKIP("kqcli is not built");
        // The item codes are 13 characters wide, eight spaces before five digits. Only the first
        // item passes the extra argument 18.
        ReturnFolder folder({ReturnFolder::item(QStringLiteral("        10001"), "2", "1.005", "2.02", 18),
                             ReturnFolder::item(QStringLiteral("        10002"), "1", "5", "5.00")});
        const auto before = folder.writtenFiles();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // HOME and the working directory are both the temporary folder, so the run does not read
        // the real user's home.
        env.insert(QStringLiteral("HOME"), folder.path());
        const kq::test::KqcliRun run = kq::test::runKqcli(
            QStringList{QStringLiteral("return-invoice"), QStringLiteral("--dbf"), folder.path()} + args, env, folder.path());
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.out, out);
        // Standard error only has to contain the text, since it may carry more than the message.
        QVERIFY2(run.err.contains(err), qPrintable(run.err));
        if (exitCode != 0) QCOMPARE(folder.writtenFiles(), before);
    }
};

QTEST_GUILESS_MAIN(TestReturnInvoiceCli)
#include "tst_returninvoice_cli.moc"

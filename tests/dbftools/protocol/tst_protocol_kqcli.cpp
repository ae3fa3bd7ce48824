/*
 * Runs kqcli protocol as a separate process on three invoices without PROTO and four NF-e files,
 * then checks the exit code, standard output, standard error, the bytes of the duplicate log and
 * the table as python3-dbfread reads it afterwards. demoRoot runs both scans on the folders the
 * demo command creates and the fix a second time to show it finds nothing left. usage checks the
 * refusal when neither or both scan options are given.
 */
#include "KqcliRun.h"
#include "ProtocolFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// kqcli protocol as a process on a DBF folder and a folder of NF-e files; the table read back with
// python3-dbfread.
class TestProtocolKqcli : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void protocol_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<QStringList>("rows");
        // The two PROTO texts the fix is expected to print and write, derived exactly as nfeFile
        // derives the files' contents.
        const QString five = kq::test::protocolOf("5"), six = kq::test::protocolOf("6");
        // Invoice 5 takes file a and 6 takes b; the search for 7 reads every file, meets the
        // unreadable d once, and leaves 7 empty, giving one error line.
        QTest::newRow("fix") << QStringList{"--fix"} << 0
                             << QStringLiteral("000005 %1\n000006 %2\n").arg(five, six)
                             << "Arquivo NFe Inválido\nPROCESSADO COM SUCESSO\n" << QByteArray()
                             << QStringList{"000005=" + five, "000006=" + six, "000007="};
        // The check reads all files for each invoice, so d is reported three times; 5 has one
        // authorised file and gets no line, 6 has two (b and c), 7 has none. The log uses CRLF
        // while standard output uses LF, and PROTO is never written.
        QTest::newRow("duplicates") << QStringList{"--duplicates", "@LOG"} << 0 << "000006/2\n000007/0\n"
                                    << "Arquivo NFe Inválido\nArquivo NFe Inválido\nArquivo NFe Inválido\n"
                                       "PROCESSADO COM SUCESSO\nLOG SALVO: @LOG\n"
                                    << QByteArray("000006/2\r\n000007/0\r\n")
                                    << QStringList{"000005=", "000006=", "000007="};
        // An impossible end date fails before anything is read: exit 1, nothing on standard
        // output, no log and no row changed.
        QTest::newRow("impossible date") << QStringList{"--fix", "--to", "32/03/2024"} << 1 << ""
                                         << "DATA INICIAL OU FINAL INVALIDA\n" << QByteArray()
                                         << QStringList{"000005=", "000006=", "000007="};
    }
    void protocol() {
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QFETCH(QByteArray, log);
        QFETCH(QStringList, rows);
        // Three invoices issued within the range passed below, each with an empty PROTO.
        const kq::test::ProtocolFolders folders({{"000005", QDate(2024, 3, 5), {}},
                                                 {"000006", QDate(2024, 3, 6), {}},
                                                 {"000007", QDate(2024, 3, 7), {}}});
        folders.addFile(QStringLiteral("a-NFe.xml"), kq::test::nfeFile(QStringLiteral("5")));
        // Invoice 6 has two authorised files, b with status 150 and c with 100, both with the
        // default digest, so either gives the same PROTO.
        folders.addFile(QStringLiteral("b-NFe.xml"), kq::test::nfeFile(QStringLiteral("6"), QStringLiteral("150")));
        folders.addFile(QStringLiteral("c-NFe.xml"), kq::test::nfeFile(QStringLiteral("6")));
        folders.addFile(QStringLiteral("d-NFe.xml"), "broken");
        const QString logPath = QDir(folders.dbf()).filePath(QStringLiteral("NOTAS_DUPLICADAS.TXT"));
        // @LOG stands for a path inside the DBF folder, which is only known once the folder
        // exists.
        options.replaceInStrings(QStringLiteral("@LOG"), logPath);
        QStringList args{"protocol", "--dbf", folders.dbf(), "--xml", folders.xml(), "--from", "01/03/2024"};
        // The end date is added only when the data row does not give its own.
        if (!options.contains(QStringLiteral("--to"))) args << "--to" << "31/03/2024";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child process is started with no display variables, so it runs without a graphical
        // session.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QLatin1String(name));
        const kq::test::KqcliRun run = kq::test::runKqcli(args + options, env, {});
        // Standard error is compared first, so a failing run shows its messages before the exit
        // code.
        QCOMPARE(run.err, err.replace(QStringLiteral("@LOG"), logPath));
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.out, out);
        QFile written(logPath);
        // A log that was never written compares as empty bytes, matching the rows that expect
        // none.
        QCOMPARE(written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray(), log);
        const QStringList read = folders.dbfreadRows();
        // An empty read means python3-dbfread could not run, since every data row has three
        // invoices.
        if (read.isEmpty()) QSKIP("python3-dbfread is not available");
        QCOMPARE(read, rows);
    }

    // The demo root: issued invoices without a protocol, their files with one missing and one duplicate.
    void demoRoot() {
        QTemporaryDir root;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Every kqcli run below uses this environment, so all of them share a lock path inside the
        // temporary root.
        env.insert(QStringLiteral("FIREBIRD_LOCK"), root.filePath(QStringLiteral("fblock")));
        QCOMPARE(kq::test::runKqcli({"demo", root.path()}, env, {}).exitCode, 0);
        const QStringList scan{"protocol", "--dbf", root.filePath("KQ/ESTOQUE"), "--xml",
                               root.filePath("KQ/ESTOQUE/NFE/AUTORIZADAS"), "--from", "01/01/2024", "--to", "31/12/2024"};
        const kq::test::KqcliRun check = kq::test::runKqcli(scan + QStringList{"--duplicates", root.filePath("log.txt")}, env, {});
        QCOMPARE(check.exitCode, 0);
        const QStringList lines = check.out.split(u'\n', Qt::SkipEmptyParts);
        // Exactly one line ends in /2: a single invoice in the demo has two authorised files.
        QCOMPARE(lines.filter(QStringLiteral("/2")).size(), 1);
        const kq::test::KqcliRun fix = kq::test::runKqcli(scan + QStringList{"--fix"}, env, {});
        QCOMPARE(fix.exitCode, 0);
        const QStringList updated = fix.out.split(u'\n', Qt::SkipEmptyParts);
        // At least three invoices must have been filled by the first fix.
        QVERIFY2(updated.size() >= 3, qPrintable(fix.out));
        const kq::test::KqcliRun again = kq::test::runKqcli(scan + QStringList{"--fix"}, env, {});
        // The first fix filled every row it could, so a second one finds nothing to update and
        // prints nothing.
        QCOMPARE(again.out, QString());
        // Every invoice has its protocol now but the one whose file is missing.
        const kq::test::KqcliRun left = kq::test::runKqcli(
            {"sql", "--dbf", root.filePath("KQ/ESTOQUE"), "SELECT COUNT(*) AS N FROM ARQ_SAI WHERE EMPTY(PROTO)"}, env, {});
        // The sql command prints the column name, then the count, each line ending in CRLF; the
        // one row left empty is the invoice whose file is missing.
        QCOMPARE(left.out, QStringLiteral("N\r\n1\r\n"));
    }

    void usage_data() {
        QTest::addColumn<QStringList>("options");
        // Neither --fix nor --duplicates.
        QTest::newRow("neither scan") << QStringList{};
        // Both scans at once, which is refused like none.
        QTest::newRow("both scans") << QStringList{"--fix", "--duplicates", "x.txt"};
    }
    void usage() {
        QFETCH(QStringList, options);
        const kq::test::ProtocolFolders folders({});
        const kq::test::KqcliRun run = kq::test::runKqcli(
            QStringList{"protocol", "--dbf", folders.dbf(), "--xml", folders.xml(), "--from", "01/03/2024", "--to", "31/03/2024"} +
                options,
            QProcessEnvironment::systemEnvironment(), {});
        // Either case must fail and print the usage text, recognised by its opening words.
        QVERIFY(run.exitCode != 0);
        QVERIFY2(run.err.contains(QStringLiteral("protocol --dbf FOLDER")), qPrintable(run.err));
    }
};

QTEST_GUILESS_MAIN(TestProtocolKqcli)
#include "tst_protocol_kqcli.moc"

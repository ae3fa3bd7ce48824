/*
 * Runs the built kqcli as a child process against demo data that it creates in a temporary folder.
 * It checks that SIGINT or SIGTERM during import-xml ends the run with exit code 128 + signal and
 * a message on stderr. In that case the database's NFCE_CAPA count grows by exactly the number of
 * documents listed on stdout. It also checks that a FIFO named like a document is reported and
 * skipped by import-xml and refused by nfe. Every child starts through start() with the same
 * display-free environment and a Firebird lock inside the temporary folder.
 */
#include "TestPaths.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>

// kqcli import-xml and nfe as support staff run them, on the demo data's NFC-e database and files: a signal
// ends a run between two documents with what it listed committed, and a special file never blocks them.
class TestImportXmlCli : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Set in initTestCase; the whole test is skipped when it is not executable.
    QString kqcli_;
    QString database_;
    QStringList documents_;  // the demo's NFC-e files
    QProcessEnvironment environment_;

    // Every child process gets environment_, including those started by run() and headers().
    void start(QProcess& process, const QStringList& args) {
        process.setProcessEnvironment(environment_);
        process.start(kqcli_, args);
    }
    // A child that has not ended within 120 s aborts the whole test binary through qFatal.
    // QCOMPARE sits in a lambda because its failure path is a bare return, which cannot compile in
    // a function returning a value. The failure is still recorded, and the caller gets stdout
    // followed by stderr.
    QByteArray run(const QStringList& args, int expectedExit) {
        QProcess process;
        start(process, args);
        if (!process.waitForFinished(120000)) qFatal("kqcli %s did not end", qPrintable(args.join(u' ')));
        const QByteArray err = process.readAllStandardError();
        if (process.exitCode() != expectedExit) qWarning("%s", err.constData());
        [&] { QCOMPARE(process.exitCode(), expectedExit); }();
        return process.readAllStandardOutput() + err;
    }
    // The sql command prints a header line and then the count, so output "N\n42\n" splits into
    // "N", "42", "" and gives 42. Fewer than two lines gives -1.
    qint64 headers() {
        const QList<QByteArray> lines = run({QStringLiteral("sql"), QStringLiteral("--fdb"), database_,
                                             QStringLiteral("SELECT COUNT(*) AS N FROM NFCE_CAPA")}, 0).split('\n');
        return lines.size() > 1 ? lines[1].toLongLong() : -1;
    }
    // A folder of `count` documents, the demo's files over and over.
    QString folderOf(const QString& name, int count) {
        // Copies are made round-robin with five-digit names. For example, with 3 demo files and
        // count 600, n00004.xml is a copy of documents_[1].
        const QString folder = dir_.filePath(name);
        QDir().mkpath(folder);
        for (int i = 0; i < count; ++i)
            QFile::copy(documents_[i % documents_.size()], QDir(folder).filePath(QStringLiteral("n%1.xml").arg(i, 5, 10, QLatin1Char('0'))));
        return folder;
    }

private Q_SLOTS:
    // Removing the display variables keeps the child from reaching a display, and the demo command
    // builds the database and NFC-e files under root.
    void initTestCase() {
        kqcli_ = kq::test::buildDir() + QStringLiteral("/src/cli/kqcli");
        if (!QFileInfo(kqcli_).isExecutable()) QSKIP("kqcli is not built");
        environment_ = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment_.remove(QLatin1String(name));
        environment_.insert(QStringLiteral("FIREBIRD_LOCK"), dir_.filePath(QStringLiteral("fblock")));
        const QString root = dir_.filePath(QStringLiteral("demo"));
        run({QStringLiteral("demo"), root}, 0);
        database_ = root + QStringLiteral("/KQ/ESTOQUE/NFCE/BD/NFCE.FDB");
        const QDir files(root + QStringLiteral("/KQ/ESTOQUE/NFCE/ARQ. NFCE/nfe"));
        // The files are sorted by name, so folderOf copies them in a fixed order.
        for (const QString& name : files.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) documents_ << files.filePath(name);
        QVERIFY(QFileInfo::exists(database_));
        QVERIFY(!documents_.isEmpty());
    }

    void signalEndsTheRunBetweenDocuments_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGTERM") << SIGTERM;
    }
    void signalEndsTheRunBetweenDocuments() {
        QFETCH(int, signal);
        // 600 documents make the run long enough for the signal to arrive while it is still
        // listing.
        constexpr int kDocuments = 600;
        const QString folder = folderOf(QStringLiteral("run%1").arg(signal), kDocuments);
        const qint64 before = headers();
        QProcess process;
        start(process, {QStringLiteral("import-xml"), QStringLiteral("--fdb"), database_, folder});
        QVERIFY(process.waitForReadyRead(120000));  // the first group is committed
        // The signal is sent as soon as the first output appears.
        QVERIFY(::kill(pid_t(process.processId()), signal) == 0);
        QVERIFY(process.waitForFinished(120000));
        QList<QByteArray> listed = process.readAllStandardOutput().split('\n');
        listed.removeAll(QByteArray());
        const QString err = QString::fromUtf8(process.readAllStandardError());
        // A run that finished with every document listed before the signal proves nothing, so the
        // test is skipped.
        if (process.exitCode() == 0 && listed.size() == kDocuments) QSKIP("the run ended before the signal came");
        // A normal exit with code 128 + signal shows that kqcli handled the signal itself rather
        // than being killed by it.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 128 + signal);
        QVERIFY2(err.contains(QStringLiteral("interrompido por SIG")), qPrintable(err));
        QVERIFY(listed.size() < kDocuments);
        // Each listed document was committed, and nothing beyond them was.
        QCOMPARE(headers() - before, qint64(listed.size()));
    }

    // A FIFO named like a document is named and left alone; the other documents are read.
    void specialFileDoesNotBlock() {
        // One real document, n00000.xml, sits beside the FIFO. Opening the FIFO for reading would
        // wait for a writer, so a finished run with exit 0 shows that it was not read.
        const QString folder = folderOf(QStringLiteral("fifo"), 1);
        const QString fifo = QDir(folder).filePath(QStringLiteral("a.xml"));
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        const QString imported = QString::fromUtf8(run({QStringLiteral("import-xml"), QStringLiteral("--fdb"), database_, folder}, 0));
        QVERIFY2(imported.contains(QStringLiteral("a.xml\nnão é um arquivo comum")) && imported.contains(QStringLiteral("n00000.xml")),
                 qPrintable(imported));
        // nfe on the FIFO alone must fail with exit 1 and name the path.
        const QString read = QString::fromUtf8(run({QStringLiteral("nfe"), fifo}, 1));
        QVERIFY2(read.contains(fifo) && read.contains(QStringLiteral("não é um arquivo comum")), qPrintable(read));
    }
};

QTEST_GUILESS_MAIN(TestImportXmlCli)
#include "tst_importxmlcli.moc"

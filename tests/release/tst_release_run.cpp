/*
 * Runs the whole release for module murva against a drive C mapped to a temporary folder, a
 * program folder holding its record, and a local FTP server. The run copies each pending file,
 * loads the record, compresses the package, updates the record, then compresses and sends the
 * record and sends the package. It reports steps, upload failures and upload progress through
 * ReleaseHooks callbacks, which init points at the log and error lists. Other cases cover an empty
 * pending list, copies that stop the run before anything is written, uploads that fail but keep
 * the local files, a missing record or main program, and the same run through the kqcli command
 * line. init and cleanup give each test a fresh temporary root and drive mapping.
 */
#include "FtpTestServer.h"
#include "KqcliRun.h"
#include "TestFiles.h"
#include "base/Error.h"
#include "base/PathMap.h"
#include "release/FtpUploader.h"
#include "release/ReleaseRun.h"
#include "release/SevenZip.h"
#include "release/VersionRecord.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace kq::release;
using kq::test::writeFile;

namespace {

// The credentials the test server is started with; tests that need a login failure change only the
// password sent.
const QString kUser = QStringLiteral("publicador");
const QString kPassword = QStringLiteral("s3nha-do-teste");
// The main program's time, which yields kPackage as the package name.
const QDateTime kMainTime(QDate(2021, 5, 12), QTime(10, 30));
const QString kPackage = QStringLiteral("kqMURVA202105121030");

// Gives empty bytes when the file cannot be opened, so a missing file compares unequal to any real
// content.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file under a folder, relative, sorted.
QStringList filesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

}  // namespace

// A drive C with the main program and the files to ship, a program folder with the MURVA record, and a
// server root holding the remote folder.
class TestReleaseRun : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void wholeRunBuildsAndUploads();
    void emptyPendingListGivesEmptyPackage();
    void failingCopyStopsTheRun_data();
    void failingCopyStopsTheRun();
    void failedUploadKeepsThePackage_data();
    void failedUploadKeepsThePackage();
    void missingRecordOrMainProgram();
    void kqcliBuildsAndUploads();

private:
    void writeRecord(const QStringList& pending);
    QString programFolder() const { return root_->filePath("prog"); }
    QString drive() const { return root_->filePath("c"); }
    QString serverFolder() const { return root_->filePath("ftp/public_html/sistemas/automatica"); }
    QString localPackage() const { return drive() + "/kq/ATU/" + kPackage + ".zip"; }
    FtpSettings ftpSettings(int port) const { return {"127.0.0.1", port, kUser, kPassword, false}; }
    void requireTools();

    // Held by pointer so init can create a new temporary folder for each test and cleanup can
    // delete it.
    std::unique_ptr<QTemporaryDir> root_;
    QStringList log_;
    QStringList uploadErrors_;
    ReleaseHooks hooks_;
};

void TestReleaseRun::init() {
    root_ = std::make_unique<QTemporaryDir>();
    kq::paths::setDriveFolder(QLatin1Char('C'), drive());
    // This time decides kPackage for every test.
    QVERIFY(writeFile(drive() + "/KQ/ESTOQUE/MURVA.exe", "programa", kMainTime));
    // Fixed times on the shipped files let the package be checked for keeping each file's time.
    QVERIFY(writeFile(drive() + "/KQ/ESTOQUE/NFCE/A.DLL", "biblioteca A", QDateTime(QDate(2020, 1, 2), QTime(3, 4, 6))));
    QVERIFY(writeFile(drive() + "/KQ/Comum/Leia-me.txt", "leia", QDateTime(QDate(2019, 7, 8), QTime(9, 10, 12))));
    QDir().mkpath(serverFolder());
    QDir().mkpath(programFolder());
    log_.clear();
    uploadErrors_.clear();
    hooks_ = {};  // a test's own hooks capture its locals and must not reach the next test
    // The log gathers step names in the order the run reports them.
    hooks_.log = [this](const QString& line) { log_.append(line); };
    hooks_.uploadFailed = [this](const QString& message) { uploadErrors_.append(message); };
}

void TestReleaseRun::cleanup() {
    kq::paths::resetDriveFolders();
    root_.reset();
}

void TestReleaseRun::requireTools() {
    if (sevenZipProgram({}).isEmpty()) QSKIP("7zz is not installed");
    if (!kq::test::FtpTestServer::available()) QSKIP("python3-pyftpdlib is not installed");
}

// The pending lines, then a blank line ending the pending list, a note, and a history holding one
// earlier package followed by a blank and a last line. Lines are written as Latin-1 and end in CR
// LF.
void TestReleaseRun::writeRecord(const QStringList& pending) {
    const QStringList rest{"", "Notas da versão", "[HISTORICO ARQUIVO VERSAO]", "kqMURVA202001010000.zip", "", "fim"};
    QByteArray bytes;
    for (const QString& line : pending + rest) bytes += line.toLatin1() + "\r\n";
    QVERIFY(writeFile(programFolder() + "/MURVA.TXT", bytes));
}

void TestReleaseRun::wholeRunBuildsAndUploads() {
    requireTools();
    // The second source differs in case from the file on disk and has blanks around the path, yet
    // the run still has to find it and ship it to the root.
    writeRecord({"Source: C:\\KQ\\ESTOQUE\\NFCE\\A.DLL; DestDir: \\ESTOQUE\\NFCE;", "source:  C:\\kq\\comum\\Leia-me.txt ;  DESTDIR: \\;"});
    kq::test::FtpTestServer server(root_->filePath("ftp"), kUser, kPassword);
    QVERIFY(server.started());
    ReleaseJob job{"murva", programFolder(), ftpSettings(server.port())};
    qint64 lastSent = -1;
    // Keeps only the last count sent, which must reach the package's size.
    hooks_.progress = [&lastSent](qint64 sent, qint64) { lastSent = sent; };

    const ReleaseOutcome outcome = runRelease(job, hooks_);

    // The full step order of a run that uploads, ending with the sent step.
    QCOMPARE(log_, (QStringList{step::kCopying, step::kLoadingRecord, step::kCompressing, step::kRemovingFolder, step::kUpdatingRecord,
                                step::kCompressingRecord, step::kSendingRecord, step::kSendingPackage, step::kSent}));
    QVERIFY(uploadErrors_.isEmpty());
    QVERIFY(outcome.uploaded);
    QCOMPARE(outcome.packageName, kPackage);
    // No folder named after the package is left in the program folder.
    QVERIFY(!QFileInfo::exists(programFolder() + "/" + kPackage));

    // The package holds each file at its target, with its content and its time.
    QProcess list;
    // 7zz "l -slt" lists each entry's properties with one "Path = " line per entry; either
    // separator is accepted.
    list.start(sevenZipProgram({}), {"l", "-slt", outcome.packagePath});
    QVERIFY(list.waitForFinished());
    const QString listing = QString::fromUtf8(list.readAllStandardOutput());
    QVERIFY2(listing.contains("Path = ESTOQUE/NFCE/A.DLL") || listing.contains("Path = ESTOQUE\\NFCE\\A.DLL"), qPrintable(listing));
    QVERIFY2(listing.contains("Path = Leia-me.txt"), qPrintable(listing));
    const QString extracted = root_->filePath("extraido");
    // Extracts into a new folder, with -y answering any prompt, and must exit with 0.
    QCOMPARE(QProcess::execute(sevenZipProgram({}), {"x", "-y", "-o" + extracted, outcome.packagePath}), 0);
    QCOMPARE(filesUnder(extracted), (QStringList{"ESTOQUE/NFCE/A.DLL", "Leia-me.txt"}));
    QCOMPARE(readFile(extracted + "/ESTOQUE/NFCE/A.DLL"), QByteArray("biblioteca A"));
    // The extracted file keeps the time it had on drive C.
    QCOMPARE(QFileInfo(extracted + "/Leia-me.txt").lastModified(), QDateTime(QDate(2019, 7, 8), QTime(9, 10, 12)));

    // The record gained the package as its last history line, before the blank line.
    const QStringList record = readRecord(programFolder() + "/MURVA.TXT");
    // The history now ends with the new package after the earlier one, still followed by the blank
    // line and the last line.
    QCOMPARE(record.mid(record.indexOf("[HISTORICO ARQUIVO VERSAO]")),
             (QStringList{"[HISTORICO ARQUIVO VERSAO]", "kqMURVA202001010000.zip", kPackage + ".zip", "", "fim"}));

    // Both files under their final names, nothing left under a temporary one; the sent record zip is gone.
    QCOMPARE(filesUnder(serverFolder()), (QStringList{"MURVA.ZIP", "MURVA/" + kPackage + ".zip"}));
    QCOMPARE(readFile(serverFolder() + "/MURVA/" + kPackage + ".zip"), readFile(outcome.packagePath));
    QCOMPARE(lastSent, QFileInfo(outcome.packagePath).size());
    QVERIFY(!QFileInfo::exists(outcome.recordZipPath));
    const QStringList commands = server.commands();
    for (const QString& name : QStringList{"MURVA.ZIP", kPackage + ".zip"}) {
        // Each upload is a STOR to the temporary name followed at once by RNFR from that name and
        // RNTO to the final name, so the final name is given only after all the data has been
        // stored.
        const qsizetype stored = commands.indexOf("STOR " + FtpUploader::temporaryName(name));
        QVERIFY2(stored >= 0, qPrintable(commands.join('|')));
        QCOMPARE(commands.mid(stored + 1, 2), (QStringList{"RNFR " + FtpUploader::temporaryName(name), "RNTO " + name}));
    }
    // Binary transfer mode was set.
    QVERIFY(commands.contains("TYPE I"));

    // A second run with the same main program replaces the package.
    log_.clear();
    // The same main program time gives the same name, so the second run writes to the same path
    // and still finishes with the sent step.
    QCOMPARE(runRelease(job, hooks_).packagePath, outcome.packagePath);
    QCOMPARE(log_.last(), step::kSent);
}

void TestReleaseRun::emptyPendingListGivesEmptyPackage() {
    if (sevenZipProgram({}).isEmpty()) QSKIP("7zz is not installed");
    writeRecord({});
    // No FTP settings means no upload: the log ends at compressing the record and the record zip
    // stays on disk.
    const ReleaseOutcome outcome = runRelease({"murva", programFolder(), std::nullopt}, hooks_);
    QVERIFY(outcome.copies.isEmpty());
    const QString extracted = root_->filePath("extraido");
    QCOMPARE(QProcess::execute(sevenZipProgram({}), {"x", "-y", "-o" + extracted, outcome.packagePath}), 0);
    // An empty pending list still gives a valid archive, one with no files in it.
    QCOMPARE(filesUnder(extracted), QStringList{});
    QCOMPARE(log_.last(), step::kCompressingRecord);
    QVERIFY(QFileInfo::exists(outcome.recordZipPath));
}

void TestReleaseRun::failingCopyStopsTheRun_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("named");
    QTest::newRow("missing source") << "Source: C:\\KQ\\FALTA.DLL; DestDir: \\;" << "C:\\KQ\\FALTA.DLL";
    QTest::newRow("line without source") << "C:\\KQ\\ESTOQUE\\NFCE\\A.DLL; DestDir: \\;" << "sem arquivo de origem";
    // A DestDir that climbs out with .. is rejected.
    QTest::newRow("target leaving the package") << "Source: C:\\KQ\\ESTOQUE\\NFCE\\A.DLL; DestDir: \\..\\..;" << "Pasta de destino inválida";
}

void TestReleaseRun::failingCopyStopsTheRun() {
    QFETCH(QString, line);
    QFETCH(QString, named);
    requireTools();
    writeRecord({"Source: C:\\KQ\\ESTOQUE\\NFCE\\A.DLL; DestDir: \\ESTOQUE;", line});
    const QByteArray recordBefore = readFile(programFolder() + "/MURVA.TXT");
    kq::test::FtpTestServer server(root_->filePath("ftp"), kUser, kPassword);
    QVERIFY(server.started());
    try {
        runRelease({"murva", programFolder(), ftpSettings(server.port())}, hooks_);
        QFAIL("the run should have stopped");
    } catch (const kq::Error& error) {
        QVERIFY2(error.message().contains(named), qPrintable(error.message()));
    }
    // Only the copying step was logged, so the run stopped before loading the record: no package,
    // no work folder, an unchanged record and nothing on the server.
    QCOMPARE(log_, QStringList{step::kCopying});
    QVERIFY(!QFileInfo::exists(localPackage()));
    QVERIFY(!QFileInfo::exists(programFolder() + "/" + kPackage));
    QCOMPARE(readFile(programFolder() + "/MURVA.TXT"), recordBefore);
    // Counts files only, so the remote folders created in init do not count.
    QCOMPARE(filesUnder(root_->filePath("ftp")), QStringList{});
}

void TestReleaseRun::failedUploadKeepsThePackage_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("serverUp");
    QTest::addColumn<bool>("requireTls");
    QTest::addColumn<QString>("reason");
    // 530 is the FTP reply for a failed login; the other rows look for a connect error and an SSL
    // error.
    QTest::newRow("wrong password") << "errada" << true << false << "530";
    QTest::newRow("server down") << kPassword << false << false << "connect";
    QTest::newRow("TLS required, server without it") << kPassword << true << true << "SSL";
}

void TestReleaseRun::failedUploadKeepsThePackage() {
    QFETCH(QString, password);
    QFETCH(bool, serverUp);
    QFETCH(bool, requireTls);
    QFETCH(QString, reason);
    requireTools();
    writeRecord({"Source: C:\\KQ\\ESTOQUE\\NFCE\\A.DLL; DestDir: \\;"});
    kq::test::FtpTestServer server(root_->filePath("ftp"), kUser, kPassword);
    QVERIFY(server.started());
    FtpSettings ftp = ftpSettings(server.port());
    ftp.password = password;
    ftp.requireTls = requireTls;
    if (!serverUp) ftp.port = 1;  // nothing listens on port 1 of the loopback

    const ReleaseOutcome outcome = runRelease({"murva", programFolder(), ftp}, hooks_);
    QVERIFY(!outcome.uploaded);
    // One error for each of the two uploads, the record zip and the package, each starting with
    // the title and a newline.
    QCOMPARE(uploadErrors_.size(), 2);
    for (const QString& message : uploadErrors_) {
        QVERIFY2(message.startsWith(kUploadErrorTitle + "\n"), qPrintable(message));
        QVERIFY2(message.contains(reason, Qt::CaseInsensitive), qPrintable(message));
    }
    QVERIFY(!log_.contains(step::kSent));
    // Both local zips stay so they can be sent later.
    QVERIFY(QFileInfo::exists(outcome.packagePath));
    QVERIFY(QFileInfo::exists(outcome.recordZipPath));
    QCOMPARE(filesUnder(root_->filePath("ftp")), QStringList{});
}

void TestReleaseRun::missingRecordOrMainProgram() {
    try {
        // With no MURVA.TXT the run stops at once with a message that names the record file.
        runRelease({"murva", programFolder(), std::nullopt}, hooks_);
        QFAIL("no record");
    } catch (const kq::Error& error) {
        QCOMPARE(error.message(), QString("MURVA.TXT - ARQUIVOS PENDENTE PARA GERAÇÃO DA VERSÃO"));
    }
    // RHX now has a record, so the next failure comes from its main program not being found.
    QVERIFY(writeFile(programFolder() + "/RHX.TXT", "\r\n"));
    try {
        runRelease({"rhx", programFolder(), std::nullopt}, hooks_);
        QFAIL("no main program");
    } catch (const kq::Error& error) {
        QCOMPARE(error.message(), QString("ARQUIVO PRINCIPAL NÃO ENCONTRADO!"));
    }
    // Neither failure logged a step or left anything in the program folder besides the record
    // written here.
    QVERIFY(log_.isEmpty());
    QCOMPARE(filesUnder(programFolder()), QStringList{"RHX.TXT"});
}

void TestReleaseRun::kqcliBuildsAndUploads() {
    requireTools();
    if (kq::test::kqcliPath().isEmpty()) QSKIP("kqcli is not built");
    writeRecord({"Source: C:\\KQ\\ESTOQUE\\NFCE\\A.DLL; DestDir: \\;"});
    // The [Unidades] section maps drive C for the command line, as setDriveFolder does inside this
    // process.
    QVERIFY(writeFile(root_->filePath("kq.ini"), "[Unidades]\r\nC=" + drive().toUtf8() + "\r\n"));
    kq::test::FtpTestServer server(root_->filePath("ftp"), kUser, kPassword);
    QVERIFY(server.started());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The password reaches kqcli through the variable named by --password-env, not as an argument.
    environment.insert("KQ_FTP_SENHA", kPassword);
    const auto run = kq::test::runKqcli({"release", "build", "MURVA", "--program-dir", programFolder(), "--settings",
                                         root_->filePath("kq.ini"), "--upload", "--ftp", QString("127.0.0.1:%1").arg(server.port()),
                                         "--user", kUser, "--password-env", "KQ_FTP_SENHA"},
                                        environment, root_->path());
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // kqcli prints the step names on standard output, one per line.
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.first(), step::kCopying);
    QVERIFY2(lines.contains(step::kSent), qPrintable(run.out));
    QCOMPARE(filesUnder(serverFolder()), (QStringList{"MURVA.ZIP", "MURVA/" + kPackage + ".zip"}));
}

QTEST_GUILESS_MAIN(TestReleaseRun)
#include "tst_release_run.moc"

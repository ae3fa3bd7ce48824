/*
 * Unit tests for the release record and settings helpers, with no external tools or windows. They
 * cover parsing a pending "Source: ...; DestDir: ...;" line into a source path and target folders,
 * cutting the pending list at its first blank line, and placing a package name in the history.
 * They also cover naming the package from the main program's time, replacing the record file
 * through a new copy, and reading and writing the FTP settings with a protected password. Each
 * data-driven test pairs a _data method that fills the rows with a method that fetches each row's
 * columns by name.
 */
#include "base/Error.h"
#include "release/PendingLine.h"
#include "release/ReleaseModules.h"
#include "release/ReleaseSettings.h"
#include "settings/IniFile.h"
#include "settings/Secrets.h"
#include "release/VersionRecord.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kq::release;

class TestReleaseRecord : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pendingLine_data();
    void pendingLine();
    void historyEntry_data();
    void historyEntry();
    void pendingListEndsAtFirstBlank();
    void packageNameFromMainProgramTime();
    void recordReplacedInOneStep();
    void recordKeptWhenRenameFails();
    void ftpSettingsDefaultsAndProtectedPassword();
};

void TestReleaseRecord::pendingLine_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("folders");
    // DestDir is split on backslashes into folder names; the leading backslash gives no empty
    // name.
    QTest::newRow("usual") << "Source: C:\\KQ\\ESTOQUE\\NFCE\\A.DLL; DestDir: \\ESTOQUE\\NFCE;"
                           << "C:\\KQ\\ESTOQUE\\NFCE\\A.DLL" << QStringList{"ESTOQUE", "NFCE"};
    // A DestDir of a single backslash yields no folders, which puts the file at the package root.
    QTest::newRow("lone backslash is the root") << "Source: C:\\KQ\\A.DLL; DestDir: \\;" << "C:\\KQ\\A.DLL" << QStringList{};
    QTest::newRow("keywords in other case") << "SOURCE: C:\\KQ\\A.DLL; destdir: \\SUB;" << "C:\\KQ\\A.DLL" << QStringList{"SUB"};
    // Blanks around the keywords, the semicolons and each folder name are trimmed, while blanks
    // inside names stay, as the row after next shows.
    QTest::newRow("extra blanks") << "   Source:    C:\\KQ\\A.DLL  ;   DestDir:   \\ A \\ B ;  "
                                  << "C:\\KQ\\A.DLL" << QStringList{"A", "B"};
    QTest::newRow("target with final backslash") << "Source: C:\\X.EXE; DestDir: \\BIN\\;" << "C:\\X.EXE" << QStringList{"BIN"};
    QTest::newRow("blanks inside names kept") << "Source: C:\\Meus Arquivos\\A B.DLL; DestDir: \\Pasta Nova;"
                                              << "C:\\Meus Arquivos\\A B.DLL" << QStringList{"Pasta Nova"};
    // Without the Source keyword the source comes back empty.
    QTest::newRow("no source keyword") << "C:\\KQ\\A.DLL; DestDir: \\;" << QString() << QStringList{};
    // A line with no DestDir gives no folders, the same as the root.
    QTest::newRow("no target") << "Source: C:\\KQ\\A.DLL;" << "C:\\KQ\\A.DLL" << QStringList{};
}

void TestReleaseRecord::pendingLine() {
    QFETCH(QString, line);
    QFETCH(QString, source);
    QFETCH(QStringList, folders);
    const PendingCopy copy = parsePendingLine(line);
    QCOMPARE(copy.source, source);
    QCOMPARE(copy.targetFolders, folders);
}

void TestReleaseRecord::historyEntry_data() {
    QTest::addColumn<QStringList>("record");
    QTest::addColumn<QStringList>("expected");
    const QString entry = "kqMURVA202105121030.zip";
    // The entry goes after the last history line and before the blank line that closes the
    // history; what follows that blank is untouched.
    QTest::newRow("after the last history line")
        << QStringList{"Source: a; DestDir: \\;", "", "[HISTORICO ARQUIVO VERSAO]", "kq1.zip", "", "fim"}
        << QStringList{"Source: a; DestDir: \\;", "", "[HISTORICO ARQUIVO VERSAO]", "kq1.zip", entry, "", "fim"};
    // The heading is recognised after trimming, and a line of only blanks counts as the closing
    // blank line, so the entry goes right after the heading.
    QTest::newRow("empty history, heading with blanks")
        << QStringList{"", "  [HISTORICO ARQUIVO VERSAO]  ", "   "}
        << QStringList{"", "  [HISTORICO ARQUIVO VERSAO]  ", entry, "   "};
    // No heading and a history with no closing blank both leave the record as it was, so nothing
    // is appended.
    QTest::newRow("no heading: unchanged") << QStringList{"", "texto", ""} << QStringList{"", "texto", ""};
    QTest::newRow("history to the end: unchanged")
        << QStringList{"", "[HISTORICO ARQUIVO VERSAO]", "kq1.zip"} << QStringList{"", "[HISTORICO ARQUIVO VERSAO]", "kq1.zip"};
}

void TestReleaseRecord::historyEntry() {
    QFETCH(QStringList, record);
    QFETCH(QStringList, expected);
    QCOMPARE(withHistoryEntry(record, "kqMURVA202105121030.zip"), expected);
}

void TestReleaseRecord::pendingListEndsAtFirstBlank() {
    // A line of only blanks ends the list, and a list that starts with a blank line is empty.
    QCOMPARE(pendingLines({"a", "b", "  ", "c"}), (QStringList{"a", "b"}));
    QCOMPARE(pendingLines({"", "a"}), QStringList{});
}

void TestReleaseRecord::packageNameFromMainProgramTime() {
    // The seconds are dropped and the module name is upper-cased, giving the name compared here.
    QCOMPARE(packageName("murva", QDateTime(QDate(2021, 5, 12), QTime(10, 30, 59))), QString("kqMURVA202105121030"));
    // The lookup accepts the lower-case murva and gives null for an unknown name.
    QVERIFY(findReleaseModule("EMIS_NFCE"));
    QCOMPARE(findReleaseModule("murva")->mainProgram, QString("C:\\KQ\\ESTOQUE\\MURVA.exe"));
    QVERIFY(!findReleaseModule("outro"));
}

// The old content is replaced in full; afterwards no file is left at the new copy's path.
void TestReleaseRecord::recordReplacedInOneStep() {
    QTemporaryDir dir;
    const QString path = dir.filePath("MURVA.TXT");
    const QStringList lines{"Source: C:\\A.DLL; DestDir: \\;", "", "Observação"};
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("velho\r\n");
    old.close();
    replaceRecord(path, lines);
    QCOMPARE(readRecord(path), lines);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The bytes show CR LF after every line, including the last, and the accented letters of the
    // third line written as one byte each, not as UTF-8.
    QCOMPARE(file.readAll(), QByteArray("Source: C:\\A.DLL; DestDir: \\;\r\n\r\nObserva\xe7\xe3o\r\n"));
    QVERIFY(!QFile::exists(newRecordPath(path)));
}

void TestReleaseRecord::recordKeptWhenRenameFails() {
    // A folder with something in it cannot be replaced by a file: the rename fails and what stood there stays.
    QTemporaryDir dir;
    const QString path = dir.filePath("MURVA.TXT");
    // A folder with a file inside stands at the record's path, so the final rename cannot replace
    // it.
    QVERIFY(QDir().mkpath(path + "/guardado"));
    try {
        replaceRecord(path, {"novo"});
        QFAIL("the rename should have failed");
    } catch (const kq::Error& error) {
        // The message has to name the record and state that it was kept.
        QVERIFY2(error.message().contains("MURVA.TXT"), qPrintable(error.message()));
        QVERIFY2(error.message().contains("mantido"), qPrintable(error.message()));
    }
    QVERIFY(QFileInfo(path + "/guardado").isDir());
}

void TestReleaseRecord::ftpSettingsDefaultsAndProtectedPassword() {
    QTemporaryDir dir;
    // A throwaway key file in the temporary folder, so the protected password never uses the
    // user's own key.
    qputenv("KQ_SECRET_KEY_FILE", QFile::encodeName(dir.filePath("chave")));
    kq::settings::IniFile ini(dir.filePath("KQFerramentas.ini"));
    // With nothing stored in the file, the defaults apply: no host, port 21, a built-in user and
    // password, and TLS off.
    const FtpSettings defaults = readFtpSettings(ini);
    QCOMPARE(defaults.host, QString());
    QCOMPARE(defaults.port, 21);
    QCOMPARE(defaults.user, QString("vazavoz"));
    QCOMPARE(defaults.password, QString("Vortexqa271948"));
    QVERIFY(!defaults.requireTls);

    writeFtpSettings(ini, {"ftp.exemplo.com.br", 2121, "suporte", "segredo", true});
    // The stored password is in protected form, and reading the settings back turns it into the
    // plain password again.
    QVERIFY(kq::settings::isProtected(ini.readString(kFtpSection, kFtpPasswordKey)));
    const FtpSettings stored = readFtpSettings(ini);
    QCOMPARE(stored.host, QString("ftp.exemplo.com.br"));
    QCOMPARE(stored.port, 2121);
    QCOMPARE(stored.user, QString("suporte"));
    QCOMPARE(stored.password, QString("segredo"));
    QVERIFY(stored.requireTls);
    qunsetenv("KQ_SECRET_KEY_FILE");
}

QTEST_GUILESS_MAIN(TestReleaseRecord)
#include "tst_release_record.moc"

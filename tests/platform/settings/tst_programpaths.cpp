/*
 * Checks where the settings and login files are looked for, relative to the program path that
 * setProgramFilePath overrides in each test.
 */
#include "settings/ProgramPaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kq::settings;

class TestProgramPaths : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Undoes each test's override so that runningExecutableByDefault sees the real test binary.
    void cleanup() { setProgramFilePath(QString()); }

    void settingsFileBesideProgram_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("settings");
        QTest::newRow("windows name") << "KQFerramentas.exe" << "KQFerramentas.ini";
        QTest::newRow("no extension") << "kqferramentas" << "kqferramentas.ini";
        // Only the last suffix is replaced, so kq.ferramentas.bin gives kq.ferramentas.ini, and a
        // name without a suffix simply gains .ini.
        QTest::newRow("dotted name") << "kq.ferramentas.bin" << "kq.ferramentas.ini";
    }
    void settingsFileBesideProgram() {
        QFETCH(QString, program);
        QFETCH(QString, settings);
        QTemporaryDir dir;
        setProgramFilePath(dir.filePath(program));
        QCOMPARE(programSettingsPath(), dir.filePath(settings));
    }

    void runningExecutableByDefault() {
        QVERIFY(programFilePath().endsWith(QStringLiteral("tst_programpaths")));
    }

    void loginFile_data() {
        QTest::addColumn<QString>("onDisk");
        QTest::addColumn<bool>("found");
        QTest::newRow("absent") << "" << false;
        QTest::newRow("exact name") << "KQLogin.INI" << true;
        // The login file is matched whatever its letter case, but the rest of the name must agree,
        // so KQLogin.bak is not taken.
        QTest::newRow("lower case") << "kqlogin.ini" << true;
        QTest::newRow("other file") << "KQLogin.bak" << false;
    }
    void loginFile() {
        QFETCH(QString, onDisk);
        QFETCH(bool, found);
        QTemporaryDir dir;
        setProgramFilePath(dir.filePath(QStringLiteral("KQFerramentas.exe")));
        if (!onDisk.isEmpty()) {
            QFile file(dir.filePath(onDisk));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[LOGIN]\r\nPASS=YHK\\;8>7G\r\n");
        }
        QCOMPARE(loginFileExists(), found);
        // When a file is found, its own spelling on disk is returned; otherwise the path still
        // names KQLogin.INI beside the program.
        QCOMPARE(loginFilePath(), dir.filePath(found ? onDisk : QStringLiteral("KQLogin.INI")));
    }
};

QTEST_GUILESS_MAIN(TestProgramPaths)
#include "tst_programpaths.moc"

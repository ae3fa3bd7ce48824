/*
 * Checks how Windows-style paths become paths of this machine. A drive letter goes to a drive
 * folder, and each existing component is resolved to the case it has on disk. Paths that are
 * already absolute here are only case-resolved, and relative paths stay relative. The file also
 * checks drive-folder defaults and joining a name under a folder. initTestCase builds a mixed-case
 * tree once, and init resets the drive map before every check and points c at that tree.
 */
#include "base/PathMap.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kq::paths;

class TestPathMap : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QVERIFY(root_.isValid());
        // The folders on disk use mixed case, so each check shows that a typed component finds its
        // real spelling.
        QVERIFY(QDir(root_.path()).mkpath(QStringLiteral("c/KQ/Estoque/NFCE/bd")));
        QVERIFY(QDir(root_.path()).mkpath(QStringLiteral("c/kq2")));
        QFile file(root_.filePath(QStringLiteral("c/KQ/Estoque/NFCE/bd/NFCE.fdb")));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    void init() {
        resetDriveFolders();
        // The letter is set in lower case while the rows type "C:", so drive letters match without
        // regard to case.
        setDriveFolder(QLatin1Char('c'), root_.filePath(QStringLiteral("c")));
    }

    void mapsWindowsPaths_data() {
        QTest::addColumn<QString>("windows");
        QTest::addColumn<QString>("local");  // under the temporary root
        // Each typed component is replaced by the name that exists on disk, found without regard
        // to case.
        QTest::newRow("folder") << "C:\\KQ\\ESTOQUE" << "c/KQ/Estoque";
        QTest::newRow("every component in another case") << "c:\\kq\\estoque\\nfce\\BD\\nfce.FDB"
                                                          << "c/KQ/Estoque/NFCE/bd/NFCE.fdb";
        // Components missing from disk keep their typed case once the existing part has been
        // resolved.
        QTest::newRow("new file under existing folders") << "C:\\KQ\\ESTOQUE\\Nova\\ARQ.txt"
                                                          << "c/KQ/Estoque/Nova/ARQ.txt";
        QTest::newRow("trailing backslash") << "C:\\KQ\\ESTOQUE\\" << "c/KQ/Estoque";
        QTest::newRow("doubled backslash") << "C:\\KQ\\\\ESTOQUE" << "c/KQ/Estoque";
        QTest::newRow("drive root") << "C:\\" << "c";
        QTest::newRow("forward slashes") << "C:/kq/estoque" << "c/KQ/Estoque";
        // ".." is resolved before lookup, so this path climbs back to c and then finds the
        // existing kq2.
        QTest::newRow("dot dot") << "C:\\KQ\\ESTOQUE\\..\\..\\KQ2" << "c/kq2";
        // A missing name is kept as typed and is not matched to a similar existing one such as
        // kq2.
        QTest::newRow("similar name not taken") << "C:\\KQ2X" << "c/KQ2X";
    }
    void mapsWindowsPaths() {
        QFETCH(QString, windows);
        QFETCH(QString, local);
#ifdef Q_OS_WIN
        // On Windows, toLocal returns the path unchanged.
        QCOMPARE(toLocal(windows), windows);
#else
        QCOMPARE(toLocal(windows), root_.filePath(local));
#endif
    }

    void absolutePathIsOnlyCaseResolved() {
#ifndef Q_OS_WIN
        // An absolute path of this machine gets no drive mapping; only its components are matched
        // to their case on disk, so C becomes c.
        QCOMPARE(toLocal(root_.path() + QStringLiteral("/C/kq/ESTOQUE")), root_.filePath(QStringLiteral("c/KQ/Estoque")));
        // Backslashes in a path of this machine are read as separators and come out as '/'.
        QCOMPARE(toLocal(root_.path() + QStringLiteral("\\c\\KQ")), root_.filePath(QStringLiteral("c/KQ")));
#endif
    }

    void relativePathStaysRelative_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("local");
        QTest::newRow("current folder") << "." << ".";
        // A trailing separator is dropped, so ".\\" gives ".".
        QTest::newRow("current folder with a slash") << ".\\" << ".";
        QTest::newRow("subfolder") << "dados\\estoque" << "dados/estoque";
    }
    void relativePathStaysRelative() {
        QFETCH(QString, path);
        QFETCH(QString, local);
#ifndef Q_OS_WIN
        QCOMPARE(toLocal(path), local);
#endif
    }

    void defaultDriveFolder() {
        resetDriveFolders();
        // With the map reset, a drive goes to kq/<letter in lower case> under the home folder.
        QCOMPARE(driveFolder(QLatin1Char('D')), QDir::homePath() + QStringLiteral("/kq/d"));
        // Setting 'd' then reading 'D' shows that the map ignores letter case. The mapping
        // outlives this check, but init resets it before the next.
        setDriveFolder(QLatin1Char('d'), QStringLiteral("/srv/dados"));
        QCOMPARE(driveFolder(QLatin1Char('D')), QStringLiteral("/srv/dados"));
    }

    void joinsWindowsPaths_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("joined");
        QTest::newRow("plain") << "C:\\KQ" << "KQLogin.INI" << "C:\\KQ\\KQLogin.INI";
        QTest::newRow("folder ends with backslash") << "C:\\KQ\\" << "a.xml" << "C:\\KQ\\a.xml";
        // When both sides bring a backslash, only one is kept.
        QTest::newRow("both have one") << "C:\\KQ\\" << "\\a.xml" << "C:\\KQ\\a.xml";
        QTest::newRow("empty folder") << "" << "a.xml" << "a.xml";
        // An empty name gives the folder back with no trailing separator added.
        QTest::newRow("empty name") << "C:\\KQ" << "" << "C:\\KQ";
    }
    void joinsWindowsPaths() {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, joined);
        QCOMPARE(joinWindows(folder, name), joined);
    }

    // A name under a folder, in the folder's own form: a suite path keeps "\", a path of this machine takes "/".
    void joinsUnderAFolder_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("joined");
        QTest::newRow("suite path") << "C:\\KQ" << "Schemas\\ve200" << "C:\\KQ\\Schemas\\ve200";
        // The name's backslashes become '/' because the folder is a path of this machine.
        QTest::newRow("machine path") << "/opt/kq/bin" << "Schemas\\ve200" << "/opt/kq/bin/Schemas/ve200";
        // The slash at the end of the folder and the backslash at the start of the name merge into
        // one '/'.
        QTest::newRow("machine path ending in /") << "/opt/kq/" << "\\Logs" << "/opt/kq/Logs";
        QTest::newRow("machine path, empty name") << "/opt/kq" << "" << "/opt/kq";
        QTest::newRow("empty folder") << "" << "Logs" << "Logs";
    }
    void joinsUnderAFolder() {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, joined);
        QCOMPARE(kq::paths::joinUnder(folder, name), joined);
    }

private:
    QTemporaryDir root_;
};

QTEST_GUILESS_MAIN(TestPathMap)
#include "tst_pathmap.moc"

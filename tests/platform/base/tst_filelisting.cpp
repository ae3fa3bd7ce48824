/*
 * Checks file listing by Windows-style masks against a fixture tree in a temporary folder mapped
 * to drive C. It lists single folders with or without folders, dot entries and paths, walks whole
 * trees, takes the bare name from a path, and matches single names against masks. initTestCase
 * builds the tree once, init maps C: to it before each check, and cleanupTestCase gives back the
 * write permission removed from one folder.
 */
#include "TestFiles.h"
#include "base/FileListing.h"
#include "base/PathMap.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kq::files;
using kq::test::writeFile;

class TestFileListing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
#ifdef Q_OS_WIN
        // The checks map drive C to the temporary folder, and that mapping only happens off
        // Windows.
        QSKIP("the fixture maps a drive letter, which only happens off Windows");
#endif
        QVERIFY(root_.isValid());
        // The fixture mixes letter cases, hidden dot names, a name with no extension, nested
        // folders and files the masks must leave out. Every file is empty.
        for (const char* name : {"XML/a.xml", "XML/B.XML", "XML/c.txt", "XML/.oculto.xml", "XML/noext", "XML/sub/d.xml",
                                 "A/1.xml", "A/B/2.XML", "A/C/1.xml", "A/B/D/4.xml", "A/x.txt", "A/.h.xml",
                                 "A/.oculta/3.xml", "A/R/5.xml"}) {
            QVERIFY(writeFile(root_.filePath(QString::fromLatin1(name)), {}));
        }
        // Drops the owner's write permission so A/R counts as read-only and the tree walk reports
        // it instead of entering it.
        QVERIFY(QFile::setPermissions(root_.filePath(QStringLiteral("A/R")),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // A link inside A/C that points back at A would be an endless loop if followed; the walk
        // must report it instead.
        QVERIFY(QFile::link(root_.filePath(QStringLiteral("A")), root_.filePath(QStringLiteral("A/C/volta"))));
    }
    void cleanupTestCase() {
        // Write permission is given back so the temporary folder can delete the contents of A/R
        // when it is destroyed.
        QFile::setPermissions(root_.filePath(QStringLiteral("A/R")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Maps C: afresh before every check, so each one sees the same drive whatever an earlier check
    // did to the mapping.
    void init() { kq::paths::setDriveFolder(QLatin1Char('C'), root_.path()); }

    void listsOneFolder_data() {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<bool>("folders");
        QTest::addColumn<bool>("dots");
        QTest::addColumn<bool>("withPath");
        QTest::addColumn<QStringList>("expected");
        // In a single folder hidden files are listed. Names sort without regard to case, so
        // ".oculto.xml", "a.xml" and "B.XML" come in that order. With a path, each entry keeps the
        // typed C:\XML form.
        QTest::newRow("xml with path, hidden included")
            << "C:\\XML\\*.XML" << false << false << true
            << QStringList{"C:\\XML\\.oculto.xml", "C:\\XML\\a.xml", "C:\\XML\\B.XML"};
        QTest::newRow("bare names, mask in lower case")
            << "c:\\xml\\*.xml" << false << false << false << QStringList{".oculto.xml", "a.xml", "B.XML"};
        // Masks split on ';' are listed one after another, so c.txt from the first mask comes
        // before the .xml names of the second.
        QTest::newRow("two masks in turn")
            << "C:\\XML\\*.TXT;C:\\XML\\?.xml" << false << false << false << QStringList{"c.txt", "a.xml", "B.XML"};
        QTest::newRow("everything, no folders")
            << "C:\\XML\\*" << false << false << false
            << QStringList{".oculto.xml", "a.xml", "B.XML", "c.txt", "noext"};
        QTest::newRow("folders included")
            << "C:\\XML\\*" << true << false << false
            << QStringList{".oculto.xml", "a.xml", "B.XML", "c.txt", "noext", "sub"};
        QTest::newRow("dots included")
            << "C:\\XML\\*" << false << true << false
            << QStringList{".", "..", ".oculto.xml", "a.xml", "B.XML", "c.txt", "noext"};
        // As on Windows, "*.*" also matches names with no dot, such as noext.
        QTest::newRow("star dot star takes names without a dot")
            << "C:\\XML\\*.*" << false << false << false
            << QStringList{".oculto.xml", "a.xml", "B.XML", "c.txt", "noext"};
        // A mask ending in a dot matches only names with no extension.
        QTest::newRow("star dot: no extension") << "C:\\XML\\*." << false << false << false << QStringList{"noext"};
        // A missing folder gives an empty result, not an error.
        QTest::newRow("missing folder") << "C:\\NADA\\*.XML" << false << false << true << QStringList{};
        // Empty parts around or between the ';' separators are skipped.
        QTest::newRow("empty mask part skipped") << ";C:\\XML\\a.*;" << false << false << false << QStringList{"a.xml"};
    }
    void listsOneFolder() {
        QFETCH(QString, mask);
        QFETCH(bool, folders);
        QFETCH(bool, dots);
        QFETCH(bool, withPath);
        QFETCH(QStringList, expected);
        // Designated initializers set only the named options; all others keep their default.
        const FileList found =
            fListarArquivos(mask, {.IncluirDiretorios = folders, .IncluirPontos = dots, .IncluirCaminho = withPath});
        QCOMPARE(found.files, expected);
        // A single-folder listing never reports skipped entries.
        QVERIFY(found.skippedFolders.isEmpty() && found.skippedFiles.isEmpty());
    }

    // A tree: only plain folders are entered; hidden and read-only folders and links are named instead, and
    // so are the hidden files that match. However the folder is typed, the paths keep its form.
    void listsTheTree_data() {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("folder");
        QTest::newRow("as typed") << "C:\\A\\*.XML" << "C:\\A";
        // A doubled backslash before the mask collapses, so the reported folder has a single
        // separator.
        QTest::newRow("trailing backslash") << "C:\\A\\\\*.XML" << "C:\\A";
        // The paths keep the typed "c:\a" even though the real folder is named A.
        QTest::newRow("other case") << "c:\\a\\*.xml" << "c:\\a";
    }
    void listsTheTree() {
        QFETCH(QString, mask);
        QFETCH(QString, folder);
        const FileList found = fListarArquivos(mask, {.IncluirSubpastas = true});
        // Files of a folder come before those of its subfolders. x.txt fails the mask, and 5.xml
        // is never reached because R is not entered.
        QCOMPARE(found.files, (QStringList{folder + "\\1.xml", folder + "\\B\\2.XML", folder + "\\B\\D\\4.xml",
                                           folder + "\\C\\1.xml"}));
        // Each skipped folder carries a suffix naming why it was skipped: hidden, link or
        // read-only.
        QCOMPARE(found.skippedFolders, (QStringList{folder + "\\.oculta (OCULTA)", folder + "\\C\\volta (ATALHO)",
                                                    folder + "\\R (SOMENTE LEITURA)"}));
        QCOMPARE(found.skippedFiles, QStringList{folder + "\\.h.xml"});
    }

    // A tree rooted at a missing folder gives three empty lists, not an error.
    void treeOfMissingFolderIsEmpty() {
        const FileList found = fListarArquivos(QStringLiteral("C:\\NADA\\*.XML"), {.IncluirSubpastas = true});
        QVERIFY(found.files.isEmpty() && found.skippedFolders.isEmpty() && found.skippedFiles.isEmpty());
    }

    void fileName_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("windows path") << "C:\\XML\\NFe123.xml" << "NFe123.xml";
        QTest::newRow("no separator") << "NFe123.xml" << "NFe123.xml";
        // A path ending in a backslash has an empty name.
        QTest::newRow("trailing backslash") << "C:\\XML\\" << "";
        // A '/' also separates, so paths of this machine work too. Both name functions must agree
        // on every row.
        QTest::newRow("local path") << "/home/kq/xml/a.xml" << "a.xml";
    }
    void fileName() {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(fNomeArquivo(path), name);
        QCOMPARE(fObterNomeXML(path), name);
    }

    void masks_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<bool>("matches");
        QTest::newRow("case") << "Nota.Xml" << "*.XML" << true;
        // The mask must cover the whole name, not just a prefix of it.
        QTest::newRow("not a suffix match") << "nota.xmlx" << "*.xml" << false;
        QTest::newRow("question mark is one character") << "ab.xml" << "?.xml" << false;
        QTest::newRow("star in the middle") << "NFe-35.xml" << "NFe*35.*" << true;
        // Brackets are literal characters, not a character class.
        QTest::newRow("brackets are plain") << "[a].txt" << "[a].txt" << true;
        // Case folding covers accented letters too.
        QTest::newRow("accented letters fold") << "AÇÃO.TXT" << "ação.txt" << true;
    }
    void masks() {
        QFETCH(QString, name);
        QFETCH(QString, mask);
        QFETCH(bool, matches);
        QCOMPARE(matchesMask(name, mask), matches);
    }

private:
    // One temporary folder serves the whole test object; it is created with the object and removed
    // along with its contents when the object is destroyed.
    QTemporaryDir root_;
};

QTEST_GUILESS_MAIN(TestFileListing)
#include "tst_filelisting.moc"

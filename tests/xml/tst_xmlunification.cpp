/*
 * Tests the recursive XML file listing and unifyXmlFiles. unifyXmlFiles copies every listed XML
 * file from an origin tree into one flat destination folder. It returns what it copied, renamed,
 * skipped, found duplicated, left in place or failed to copy, and unificationReport turns that
 * result into text. writeTree builds each tree from "path=content" strings, and folderContents
 * reads the destination back in the same form. withoutRoot makes result paths root-free and
 * slash-separated so the rows can spell them out. ReadOnlyFolder withdraws write permission for
 * one test's scope.
 */
#include "base/Error.h"
#include "base/FileListing.h"
#include "xml/XmlUnification.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace kq::xml;

namespace {

// A tree is written as "relative/path=content"; a path ending in "/" is an empty folder.
void writeTree(const QString& root, const QStringList& entries) {
    // An entry without '=' gives eq = -1, so the whole entry is the path and, through mid(0), also
    // the content. For "b/3.xml=3" the folder b is made under root and the file gets "3".
    for (const QString& entry : entries) {
        const qsizetype eq = entry.indexOf(u'=');
        const QString relative = eq < 0 ? entry : entry.left(eq);
        const QString path = QDir(root).filePath(relative);
        if (relative.endsWith(u'/')) {
            QDir().mkpath(path);
            continue;
        }
        // Parent folders are created first, so a deep entry needs no separate folder entry.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // WriteOnly truncates, so an entry written over an existing file replaces its bytes. A
        // file that cannot be opened stops the whole test binary through qFatal.
        if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
        file.write(entry.mid(eq + 1).toUtf8());
    }
}

// The files of a folder (not its subfolders) as "name=content", in name order.
QStringList folderContents(const QString& folder) {
    QStringList seen;
    // Hidden files are included, so a dot file copied into the destination would show up.
    // QDir::Name without IgnoreCase sorts by character, which puts "1 (2).xml" before "1.xml"
    // because a space comes before a dot.
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(info.filePath()));
        seen << info.fileName() + u'=' + QString::fromUtf8(file.readAll());
    }
    return seen;
}

QStringList withoutRoot(QStringList paths, const QString& root) {
    // The root is replaced before the separators. A result path "<root>\C\1.xml" thus becomes
    // "<A>/C/1.xml", while paths already using '/' pass through unchanged.
    for (QString& path : paths) path.replace(root, QStringLiteral("<A>")).replace(u'\\', u'/');
    return paths;
}

// Takes the owner's write permission from a folder for the scope's life, so that the temporary folder can
// still be removed by a user who is not root.
class ReadOnlyFolder {
public:
    // setPermissions sets exactly the bits given, so the folder keeps owner read and search and
    // loses every write bit. An empty path leaves permissions alone, which lets gathering create
    // one object for every row.
    explicit ReadOnlyFolder(QString folder) : folder_(std::move(folder)) {
        if (!folder_.isEmpty()) QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    // Owner write comes back before QTemporaryDir removes the tree, so the files under the folder
    // can be deleted.
    ~ReadOnlyFolder() {
        if (!folder_.isEmpty())
            QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Copying is disabled so the permissions are restored by one destructor only.
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    QString folder_;
};

}  // namespace

// Each test works in its own QTemporaryDir, usually with origin A and destination D. It compares
// files, result lists and report lines against literal expectations.
class TestXmlUnification : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The listing: a folder's own files before its subfolders', depth first, names compared without regard
    // to case; hidden, read-only and linked folders are not entered and are named.
    void listingOrderAndSkippedFolders() {
        QTemporaryDir dir;
        const QString a = dir.filePath("A");
        // Only 1.xml, 2.Xml, 4.XML, 3.xml, z.xml and the one under real match "*.XML"; notes.txt
        // and 1.xml.bak do not. Among subfolders, b comes before B2 because, with case ignored,
        // "b" is a prefix of "b2".
        writeTree(a, {"b/3.xml=3", "1.xml=1", "B2/4.XML=4", "a/x/2.Xml=2", "z.xml=z", "notes.txt=n", "1.xml.bak=b",
                      ".cache/h.xml=h", "RO/r.xml=r", ".hidden.xml=h", "real/5.xml=5"});
        // RO is locked before the listing and unlocked when the test function returns.
        const ReadOnlyFolder readOnly(QDir(a).filePath("RO"));
        // zlink points at real, so 5.xml is reachable twice. It is listed once, under real, and
        // the link itself is named as skipped.
        QVERIFY(QFile::link(QDir(a).filePath("real"), QDir(a).filePath("zlink")));
        const kq::files::FileList listing = kq::files::fListarArquivos(a + "/*.XML", {.IncluirSubpastas = true});
        QCOMPARE(withoutRoot(listing.files, a),
                 (QStringList{"<A>/1.xml", "<A>/z.xml", "<A>/a/x/2.Xml", "<A>/b/3.xml", "<A>/B2/4.XML", "<A>/real/5.xml"}));
        QCOMPARE(withoutRoot(listing.skippedFolders, a),
                 (QStringList{"<A>/.cache (OCULTA)", "<A>/RO (SOMENTE LEITURA)", "<A>/zlink (ATALHO)"}));
        QCOMPARE(withoutRoot(listing.skippedFiles, a), QStringList{"<A>/.hidden.xml"});
    }

    void gathering_data() {
        QTest::addColumn<QStringList>("tree");         // under A
        QTest::addColumn<QStringList>("before");       // in D before the run
        QTest::addColumn<QStringList>("expected");     // D afterwards
        QTest::addColumn<QStringList>("renamed");      // sources that took another name
        QTest::addColumn<QStringList>("duplicates");
        QTest::addColumn<QStringList>("skippedFolders");
        QTest::addColumn<QString>("firstLine");        // of the report
        const QString ok = QStringLiteral("Arquivos Copiados com Sucesso!");

        // The root's own files are copied before its subfolders' files. A/1.xml therefore keeps
        // its name, and C/1.xml, with other bytes, becomes "1 (2).xml".
        QTest::newRow("same name with other bytes keeps both")
            << QStringList{"1.xml=one", "B/2.XML=two", "C/1.xml=three"} << QStringList{}
            << QStringList{"1 (2).xml=three", "1.xml=one", "2.XML=two"} << QStringList{"<A>/C/1.xml"} << QStringList{}
            << QStringList{} << ok;
        QTest::newRow("same name with the same bytes is one file")
            << QStringList{"1.xml=same", "C/1.xml=same"} << QStringList{} << QStringList{"1.xml=same"} << QStringList{}
            << QStringList{"<A>/C/1.xml"} << QStringList{} << ok;
        QTest::newRow("names differing in case are the same name")
            << QStringList{"1.xml=a", "C/1.XML=b"} << QStringList{} << QStringList{"1 (2).XML=b", "1.xml=a"}
            << QStringList{"<A>/C/1.XML"} << QStringList{} << QStringList{} << ok;
        // Traced: B/1.xml=b differs from 1.xml and becomes (2). C/1.xml=b matches (2) and is a
        // duplicate. D/1.xml=c matches neither and becomes (3).
        QTest::newRow("a third file compares with every variant")
            << QStringList{"1.xml=a", "B/1.xml=b", "C/1.xml=b", "D/1.xml=c"} << QStringList{}
            << QStringList{"1 (2).xml=b", "1 (3).xml=c", "1.xml=a"} << QStringList{"<A>/B/1.xml", "<A>/D/1.xml"}
            << QStringList{"<A>/C/1.xml"} << QStringList{} << ok;
        // Files in D from before the run are not kept as variants. 1.xml=old is overwritten
        // without a rename, and 9.xml, which is not in the tree, stays.
        QTest::newRow("a file of the destination from before is replaced")
            << QStringList{"1.xml=new"} << QStringList{"1.xml=old", "9.xml=kept"} << QStringList{"1.xml=new", "9.xml=kept"}
            << QStringList{} << QStringList{} << QStringList{} << ok;
        // The hidden file and notes.txt appear in no column. Only the hidden folder is named in
        // skippedFolders.
        QTest::newRow("hidden folder, hidden file and other names are left")
            << QStringList{".cache/h.xml=h", ".h.xml=h", "notes.txt=n", "ok.xml=ok"} << QStringList{}
            << QStringList{"ok.xml=ok"} << QStringList{} << QStringList{} << QStringList{"<A>/.cache (OCULTA)"} << ok;
        QTest::newRow("read-only folder is not searched")
            << QStringList{"RO/r.xml=r", "w/w.xml=w"} << QStringList{} << QStringList{"w.xml=w"} << QStringList{}
            << QStringList{} << QStringList{"<A>/RO (SOMENTE LEITURA)"} << ok;
        // With no XML file, the report's first line says so instead of announcing success.
        QTest::newRow("nothing found") << QStringList{"notes.txt=n"} << QStringList{} << QStringList{} << QStringList{}
                                       << QStringList{} << QStringList{} << "NENHUM ARQUIVO XML ENCONTRADO.";
    }
    void gathering() {
        QFETCH(QStringList, tree);
        QFETCH(QStringList, before);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, renamed);
        QFETCH(QStringList, duplicates);
        QFETCH(QStringList, skippedFolders);
        QFETCH(QString, firstLine);
        QTemporaryDir dir;
        const QString a = dir.filePath("A");
        const QString d = dir.filePath("D");
        writeTree(a, tree);
        writeTree(d, before);
        // D is created even when the row gives it no files, because writeTree with no entries
        // makes nothing.
        QDir().mkpath(d);
        const QString ro = QDir(a).filePath("RO");
        // Only rows with an RO folder lock one; the other rows pass an empty path.
        const ReadOnlyFolder readOnly(QFileInfo::exists(ro) ? ro : QString());

        QList<int> progress;
        UnificationHooks hooks;
        // Each call is packed as done * 100 + total, so the last call for 3 files gives 303. The
        // packing holds while counts stay under 100.
        hooks.progress = [&](int done, int total) { progress << done * 100 + total; };
        const UnificationResult result = unifyXmlFiles(a, d, hooks);
        QCOMPARE(folderContents(d), expected);
        QStringList renamedSources;
        // Renamed entries read "source -> target", and only the part before the arrow is compared.
        for (const QString& entry : result.renamed) renamedSources << entry.section(QStringLiteral(" -> "), 0, 0);
        QCOMPARE(withoutRoot(renamedSources, a), renamed);
        QCOMPARE(withoutRoot(result.duplicates, a), duplicates);
        QCOMPARE(withoutRoot(result.skippedFolders, a), skippedFolders);
        QVERIFY(result.failed.isEmpty());
        // With no failures, every listed file ends up as either a copy or a duplicate.
        QCOMPARE(result.copied.size() + result.duplicates.size(), qsizetype(result.listed));
        // There is one progress call per listed file, and the last one reports listed of listed.
        QCOMPARE(progress.size(), qsizetype(result.listed));
        if (result.listed > 0) QCOMPARE(progress.last(), result.listed * 100 + result.listed);
        QCOMPARE(unificationReport(result).section(u'\n', 0, 0), firstLine);
    }

    // The origin typed with a trailing separator gives the same copies.
    void trailingSeparator() {
        QTemporaryDir dir;
        writeTree(dir.filePath("A"), {"1.xml=1", "S/2.xml=2"});
        QDir().mkpath(dir.filePath("D"));
        const UnificationResult result = unifyXmlFiles(dir.filePath("A") + "/", dir.filePath("D") + "/");
        QCOMPARE(folderContents(dir.filePath("D")), (QStringList{"1.xml=1", "2.xml=2"}));
        // Copied paths are joined with a backslash. The destination's trailing '/' is dropped
        // rather than doubled.
        QCOMPARE(result.copied.first(), dir.filePath("D") + "\\1.xml");
    }

    // A destination inside the tree: the files already there are listed too and neither lose their bytes nor
    // their names to a file of the same name met earlier.
    void destinationInsideTheTree() {
        QTemporaryDir dir;
        const QString a = dir.filePath("A");
        writeTree(a, {"1.xml=outer", "D/1.xml=inner", "S/2.xml=2"});
        const UnificationResult result = unifyXmlFiles(a, QDir(a).filePath("D"));
        // The root's 1.xml is met before D/1.xml, yet it is written as "1 (2).xml" instead of over
        // the file already in D. Unlike the replaced row of gathering, where D lies outside the
        // tree, D/1.xml is reported in inPlace and keeps its bytes.
        QCOMPARE(folderContents(QDir(a).filePath("D")), (QStringList{"1 (2).xml=outer", "1.xml=inner", "2.xml=2"}));
        QCOMPARE(withoutRoot(result.inPlace, a), QStringList{"<A>/D/1.xml"});
        QVERIFY(result.failed.isEmpty());
    }

    // Paths far longer than 200 characters are copied whole.
    void longPaths() {
        QTemporaryDir dir;
        // Six repeats of this 44-character folder name give 264 characters before the file name.
        const QString deep = QStringLiteral("pasta-com-um-nome-bem-comprido-para-o-teste/").repeated(6);
        const QString name = QStringLiteral("35240112345678000195650010000012341123456780-procNFe-com-nome-longo.xml");
        writeTree(dir.filePath("A"), {deep + name + "=long"});
        // The destination has the same deep path, so the full path of the copy is long as well.
        QDir().mkpath(dir.filePath("D") + "/" + deep);
        const UnificationResult result = unifyXmlFiles(dir.filePath("A"), dir.filePath("D") + "/" + deep);
        QVERIFY(dir.filePath("A/" + deep + name).size() > 300);
        QCOMPARE(folderContents(dir.filePath("D") + "/" + deep), QStringList{name + "=long"});
        QCOMPARE(result.copied.size(), 1);
    }

    // A copy that fails is named, the others are made, and the report does not claim success.
    void failingCopyIsReported() {
        QTemporaryDir dir;
        writeTree(dir.filePath("A"), {"1.xml=1", "2.xml=2"});
        // A folder named like the first file blocks only that one copy.
        QDir().mkpath(dir.filePath("D/1.xml"));  // a folder where the copy would go
        const UnificationResult result = unifyXmlFiles(dir.filePath("A"), dir.filePath("D"));
        QCOMPARE(result.failed.size(), 1);
        // Each failed entry is the source path, a colon, a space and the reason.
        QVERIFY2(result.failed.first().startsWith(dir.filePath("A") + "\\1.xml: "), qPrintable(result.failed.first()));
        QCOMPARE(folderContents(dir.filePath("D")), QStringList{"2.xml=2"});
        const QString report = unificationReport(result);
        // A failing copy replaces the success line with this warning and its count.
        QVERIFY2(report.startsWith(QString::fromUtf8("ATENÇÃO: 1 ARQUIVO(S) NÃO COPIADO(S).")), qPrintable(report));
        QVERIFY(report.contains(result.failed.first()));
        QVERIFY(!report.contains(QStringLiteral("Sucesso")));
    }

    void missingFolders_data() {
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("message");
        QTest::newRow("destination") << "A" << "NOPE" << QString::fromUtf8("PASTA DESTINO NÃO ENCONTRADA: ");
        QTest::newRow("origin") << "NOPE" << "D" << QString::fromUtf8("DIR. XML NÃO ENCONTRADO: ");
        // An empty destination is refused with the same message as a missing one.
        QTest::newRow("empty destination") << "A" << "" << QString::fromUtf8("PASTA DESTINO NÃO ENCONTRADA: ");
    }
    void missingFolders() {
        QFETCH(QString, origin);
        QFETCH(QString, destination);
        QFETCH(QString, message);
        QTemporaryDir dir;
        writeTree(dir.filePath("A"), {"1.xml=1"});
        QDir().mkpath(dir.filePath("D"));
        try {
            // An empty row value is passed as a null QString rather than turned into a path under
            // the temporary folder.
            unifyXmlFiles(dir.filePath(origin), destination.isEmpty() ? QString() : dir.filePath(destination));
            QFAIL("the run went on without its folder");
        } catch (const kq::Error& e) {
            QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
        }
        // The error comes before any copying, so D stays empty.
        QCOMPARE(folderContents(dir.filePath("D")), QStringList{});
    }

    void reportCutsLongLists() {
        UnificationResult result;
        result.listed = 30;
        for (int i = 0; i < 30; ++i) result.copied << QStringLiteral("D\\%1.xml").arg(i);
        for (int i = 0; i < 5; ++i) result.skippedFolders << QStringLiteral("A\\.p%1 (OCULTA)").arg(i);
        // With a limit of 2, the five skipped folders show the first two and then a line for the
        // other 5 - 2 = 3. The 30 copied paths appear only as a count.
        const QStringList lines = unificationReport(result, 2).split(u'\n');
        QCOMPARE(lines, (QStringList{"Arquivos Copiados com Sucesso!", "30 ARQUIVO(S) ENCONTRADO(S), 30 COPIADO(S).", "",
                                     QString::fromUtf8("PASTAS NÃO PESQUISADAS (5):"), "A\\.p0 (OCULTA)", "A\\.p1 (OCULTA)",
                                     "... E MAIS 3"}));
    }
};

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestXmlUnification)
#include "tst_xmlunification.moc"

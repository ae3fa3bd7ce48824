/*
 * Drives the NFE/NFC-e XML import window against a demo NFC-e Firebird database written into a
 * temporary folder. Dialogs are captured by ScriptedDialogs, and the ToolContext's pump callback
 * counts its calls while processing events. Each test types a folder into edDirXML and presses
 * IMPORTAR, then checks the NFCE_CAPA row count, the captured dialogs, the progress bar and label,
 * and the document tree. The database is shared by all tests, so counts are taken relative to a
 * value read before the run, and each test uses its own document numbers.
 */
#include "FbTestDatabase.h"
#include "NfeFixture.h"
#include "ScriptedDialogs.h"
#include "TestFiles.h"
#include "WindowControls.h"

#include "demo/DemoFirebird.h"
#include "settings/IniFile.h"
#include "ui/ToolContext.h"
#include "xml/NfeReader.h"
#include "xml/fImpXmlNFe_NFCE.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using kq::test::NfeFixture;
using kq::test::ScriptedDialogs;
using kq::xml::TfrmImpXmlNFe_NFCE;

namespace {

using kq::test::click;
using kq::test::control;
using kq::test::writeFile;

// Only nNF changes, so each test can find its rows by NUMERO_NF.
NfeFixture numbered(int number) {
    NfeFixture fixture;
    fixture.number = QString::number(number);
    return fixture;
}

// The texts of an item's subtree, depth first, indented by two blanks a level, as indentedLines gives them.
void collect(QTreeWidgetItem* item, int depth, QStringList& lines) {
    // Only column 0 is read. Each item is expanded on the way, and depth 2 gives four leading
    // blanks.
    lines << QString(depth * 2, u' ') + item->text(0);
    item->setExpanded(true);
    for (int i = 0; i < item->childCount(); ++i) collect(item->child(i), depth + 1, lines);
}

}  // namespace

class TestImpXmlWindow : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // A single connection serves all three database roles of the ToolContext and the tests' own
    // queries.
    std::unique_ptr<kq::firebird::FbConnection> db_;
    std::unique_ptr<kq::settings::IniFile> ini_;
    // Recreated in init so every test starts with no captured dialogs.
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<kq::ui::ToolContext> context_;
    int pumps_ = 0;

    // COUNT(*) always yields one row, so the fetch result is not checked.
    qint64 headers() {
        auto rows = db_->query(QStringLiteral("SELECT COUNT(*) FROM NFCE_CAPA"), {});
        kq::sql::Row row;
        rows->fetch(row);
        return row.at(0).toInt();
    }

    // Types the folder into "DIR. XML" and presses "IMPORTAR".
    void run(TfrmImpXmlNFe_NFCE& window, const QString& folder) {
        // The assertions follow the click directly, so the import has ended by the time mouseClick
        // returns.
        control<QLineEdit>(window, "edDirXML")->setText(folder);
        QTest::mouseClick(control<QPushButton>(window, "btGerar"), Qt::LeftButton);
    }

private Q_SLOTS:
    void initTestCase() {
        // A private lock keeps this test's embedded Firebird apart from others running at the same
        // time.
        kq::test::usePrivateFirebirdLock();
        const QString file = dir_.filePath(QStringLiteral("NFCE.FDB"));
        kq::demo::writeNfceDatabase(file);
        kq::firebird::ConnectionSettings settings;
        settings.database = file;
        db_ = std::make_unique<kq::firebird::FbConnection>(settings);
        db_->open();
        // Lets a test make the database refuse an item.
        db_->execute(QStringLiteral("ALTER TABLE NFCE_ITENS ADD CONSTRAINT QUANT_LIMIT CHECK (QUANT_VEND < 1000)"), {});
        ini_ = std::make_unique<kq::settings::IniFile>(dir_.filePath(QStringLiteral("zeZuzurivedaz.ini")));
    }
    void init() {
        dialogs_ = std::make_unique<ScriptedDialogs>();
        pumps_ = 0;
        // The pump lambda counts each call and processes pending events, which is how
        // importsTheFolder shows that the window was repainted.
        context_ = std::make_unique<kq::ui::ToolContext>(kq::ui::ToolContext{*db_, *db_, *db_, *ini_, *dialogs_, [this] {
            ++pumps_;
            QCoreApplication::processEvents();
        }});
    }

    void captionsAndDefaults() {
        TfrmImpXmlNFe_NFCE w(*context_);
        QCOMPARE(control<QLabel>(w, "pnlTitulo")->text(), QString::fromUtf8("IMPORTAÇÃO ARQUIVOS NFE/NFCE"));
        QCOMPARE(control<QPushButton>(w, "btGerar")->text(), QStringLiteral("IMPORTAR"));
        QCOMPARE(control<QPushButton>(w, "btClose")->text(), QStringLiteral("FECHAR"));
        QCOMPARE(control<QLineEdit>(w, "edDirXmlNFCe")->text(), QStringLiteral("C:\\KQ\\ESTOQUE\\NFCE\\ARQ. NFCE\\NFE\\"));
        control<QLineEdit>(w, "edDirXML")->setText(QStringLiteral("c:\\xml"));
        // The field upper-cases what is typed, so "c:\xml" reads back as "C:\XML".
        QCOMPARE(control<QLineEdit>(w, "edDirXML")->text(), QStringLiteral("C:\\XML"));
        QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    }

    // Three documents of the folder written, not those of a subfolder nor other files; the progress bar ends
    // at the count and the window was kept painted after each file; each document's tree opens whole.
    void importsTheFolder() {
        // The three .xml files differ in letter case and are all imported. notes.txt holds a valid
        // document but the wrong extension, and SUB/d.xml lies in a subfolder, so the count grows
        // by exactly 3.
        QTemporaryDir folder;
        QVERIFY(writeFile(folder.filePath("a.xml"), numbered(501).xml()));
        QVERIFY(writeFile(folder.filePath("B.XML"), numbered(502).xml()));
        QVERIFY(writeFile(folder.filePath("c.Xml"), numbered(503).xml()));
        QVERIFY(writeFile(folder.filePath("notes.txt"), numbered(504).xml()));
        QVERIFY(writeFile(folder.filePath("SUB/d.xml"), numbered(505).xml()));
        const qint64 before = headers();
        TfrmImpXmlNFe_NFCE w(*context_);
        w.show();
        run(w, folder.path());

        QCOMPARE(dialogs_->texts(), QStringList{});
        QCOMPARE(headers(), before + 3);
        auto* bar = control<QProgressBar>(w, "pbProgresso");
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->maximum(), 3);
        QCOMPARE(bar->value(), 3);
        QCOMPARE(control<QLabel>(w, "lbProgresso")->text(), QStringLiteral("3 / 3"));
        // At least one pump per file.
        QVERIFY(pumps_ >= 3);

        // CAM_XML holds the edDirXmlNFCe default folder plus the file name, not the folder read.
        // ORDER BY CODIGO gives the order of insertion, a, B, c.
        auto rows = db_->query(QStringLiteral("SELECT NUMERO_NF, CAM_XML FROM NFCE_CAPA WHERE NUMERO_NF BETWEEN 501 AND 505 "
                                              "ORDER BY CODIGO"),
                               {});
        QStringList written;
        kq::sql::Row row;
        while (rows->fetch(row)) written << row.at(0).toText() + u' ' + row.at(1).toText();
        QCOMPARE(written, (QStringList{"501 C:\\KQ\\ESTOQUE\\NFCE\\ARQ. NFCE\\NFE\\a.xml",
                                       "502 C:\\KQ\\ESTOQUE\\NFCE\\ARQ. NFCE\\NFE\\B.XML",
                                       "503 C:\\KQ\\ESTOQUE\\NFCE\\ARQ. NFCE\\NFE\\c.Xml"}));

        auto* tree = control<QTreeWidget>(w, "trvwNFe");
        QCOMPARE(tree->topLevelItemCount(), 3);
        kq::xml::NfeReader reader;
        // The second top-level item must match the reader's own tree for B.XML, so the tree keeps
        // the order of import.
        QVERIFY(reader.pLeituraXML(folder.filePath("B.XML")));
        QStringList shown;
        collect(tree->topLevelItem(1), 0, shown);
        QCOMPARE(shown, kq::xml::indentedLines(reader.tree()));

        // A second run starts from an empty tree and doubles the headers; a run over an empty folder then
        // leaves neither documents nor the last count on screen.
        run(w, folder.path());
        // The tree is cleared before the second run, and the same three documents are inserted
        // again, giving +6.
        QCOMPARE(tree->topLevelItemCount(), 3);
        QCOMPARE(headers(), before + 6);
        QTemporaryDir empty;
        run(w, empty.path());
        QCOMPARE(tree->topLevelItemCount(), 0);
        QVERIFY(!bar->isVisible());
    }

    // Nothing to import is said, never passed over in silence.
    void nothingToImport_data() {
        // An empty entry means the typed folder does not exist.
        QTest::addColumn<QString>("entry");  // what the folder holds; empty: the folder does not exist
        QTest::addColumn<QString>("message");
        QTest::newRow("folder without XML") << "notes.txt" << "NENHUM ARQUIVO XML EM: ";
        QTest::newRow("XML only in a subfolder") << "SUB/a.xml" << "NENHUM ARQUIVO XML EM: ";
        QTest::newRow("missing folder") << "" << "DIR. XML NÃO ENCONTRADO: ";
    }
    void nothingToImport() {
        QFETCH(QString, entry);
        QFETCH(QString, message);
        QTemporaryDir folder;
        if (!entry.isEmpty()) QVERIFY(writeFile(folder.filePath(entry), NfeFixture{}.xml()));
        const qint64 before = headers();
        TfrmImpXmlNFe_NFCE w(*context_);
        w.show();
        // A missing folder is typed as NOPE inside the temporary folder, which is never created.
        const QString typed = entry.isEmpty() ? folder.filePath("NOPE") : folder.path();
        run(w, typed);
        QCOMPARE(dialogs_->texts().size(), 1);
        // The match ignores case because edDirXML upper-cases the typed path.
        QVERIFY2(dialogs_->texts()[0].contains(message + typed, Qt::CaseInsensitive), qPrintable(dialogs_->texts()[0]));
        QCOMPARE(headers(), before);
        QCOMPARE(control<QTreeWidget>(w, "trvwNFe")->topLevelItemCount(), 0);
        QVERIFY(!control<QProgressBar>(w, "pbProgresso")->isVisible());
    }

    // An unreadable file is named by the reader's message and passed over; the run goes on.
    void invalidFileIsSkipped() {
        QTemporaryDir folder;
        QVERIFY(writeFile(folder.filePath("a.xml"), "<html>not a fiscal document</html>"));
        QVERIFY(writeFile(folder.filePath("b.xml"), numbered(601).xml()));
        const qint64 before = headers();
        TfrmImpXmlNFe_NFCE w(*context_);
        w.show();
        run(w, folder.path());
        // The warning is the reader's message for the upper-cased folder, a backslash and a.xml;
        // no error dialog is raised for it.
        QCOMPARE(dialogs_->texts(ScriptedDialogs::Kind::Warning),
                 QStringList{kq::xml::NfeReader::invalidFileMessage(control<QLineEdit>(w, "edDirXML")->text() + "\\a.xml")});
        QCOMPARE(dialogs_->errors(), QStringList{});
        QCOMPARE(headers(), before + 1);
        // The skipped file still moves the bar, so it reaches 2 of 2.
        QCOMPARE(control<QProgressBar>(w, "pbProgresso")->value(), 2);
        QCOMPARE(control<QTreeWidget>(w, "trvwNFe")->topLevelItemCount(), 1);
    }

    // A statement the database refuses ends the run with the file and the database's text; the document
    // before it stays, nothing of the failing one is written, and the window can run again.
    void databaseErrorEndsTheRun() {
        QTemporaryDir folder;
        QVERIFY(writeFile(folder.filePath("a.xml"), numbered(701).xml()));
        NfeFixture tooLarge = numbered(702);
        // 5000 violates QUANT_LIMIT, which is added in initTestCase.
        tooLarge.items[0].quantity = QStringLiteral("5000.0000");  // refused by the CHECK added at the start
        QVERIFY(writeFile(folder.filePath("b.xml"), tooLarge.xml()));
        QVERIFY(writeFile(folder.filePath("c.xml"), numbered(703).xml()));
        const qint64 before = headers();
        TfrmImpXmlNFe_NFCE w(*context_);
        w.show();
        run(w, folder.path());

        const QStringList errors = dialogs_->errors();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(u"b.xml") && errors.first().contains(u"CHECK"), qPrintable(errors.first()));
        // Only a.xml is kept. Neither 702 nor 703 exists afterwards, so c.xml is never reached
        // after the failure.
        QCOMPARE(headers(), before + 1);
        auto rows = db_->query(QStringLiteral("SELECT COUNT(*) FROM NFCE_CAPA WHERE NUMERO_NF IN (702, 703)"), {});
        kq::sql::Row row;
        QVERIFY(rows->fetch(row));
        QCOMPARE(row.at(0).toInt(), 0);
        QCOMPARE(control<QLabel>(w, "lbProgresso")->text(), QStringLiteral("1 / 3"));
        // The failing document's tree is still shown, making two top-level items, while the label
        // counts only the one imported.
        QCOMPARE(control<QTreeWidget>(w, "trvwNFe")->topLevelItemCount(), 2);
        QVERIFY(control<QPushButton>(w, "btGerar")->isEnabled());
        QVERIFY(control<QPushButton>(w, "btClose")->isEnabled());
        // No transaction is left open for the next run.
        QVERIFY(!db_->inTransaction());
    }
};

// QTEST_MAIN creates a full application, which the widgets need.
QTEST_MAIN(TestImpXmlWindow)
#include "tst_impxmlwindow.moc"

/*
 * Exercises the NFe/NFCe verification window on a fixture folder that initTestCase builds once:
 * four documents plus a file that is not XML. The context uses a FolderConnection over the
 * temporary folder, and all tests share one ScriptedDialogs. cleanup() checks that each scripted
 * answer was used and then clears what was shown. The pump callback counts calls and, while
 * running_ is set, records whether any of the three buttons is enabled. Tests cover the drawn
 * captions, a full run with its totals and tree, a bad period, a missing folder and the report
 * preview.
 */
#include "PopplerTools.h"
#include "ScriptedDialogs.h"
#include "WindowControls.h"
#include "TestPaths.h"
#include "VerifyFixtures.h"

#include "dbf/FolderConnection.h"
#include "reports/ReportPreview.h"
#include "settings/IniFile.h"
#include "ui/MaskedDateEdit.h"
#include "ui/ToolContext.h"
#include "xml/NfeReader.h"
#include "xml/fVerifXmlNFe_NFCE.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using kq::xml::TfrmVerifXmlNFe_NFCE;

namespace {

using kq::test::click;
using kq::test::control;

// countLabels reads the eight count labels in this order; before any run each one shows "CALC".
const char* const kCountLabels[] = {"Label10", "Label11", "Label12", "Label13", "Label14", "Label15", "Label17", "Label19"};

QString labelText(QWidget& w, const char* name) {
    auto* label = w.findChild<QLabel*>(QLatin1String(name));
    // A missing label yields a placeholder naming it, so a comparison fails with that name shown
    // instead of dereferencing null.
    return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

QStringList countLabels(QWidget& w) {
    QStringList texts;
    for (const char* name : kCountLabels) texts << labelText(w, name);
    return texts;
}

}  // namespace

class TestVerifXmlWindow : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::unique_ptr<kq::dbf::FolderConnection> dbf_;
    std::unique_ptr<kq::settings::IniFile> ini_;
    // A single instance for every test; cleanup at the end of each test keeps it from carrying
    // answers or texts over.
    kq::test::ScriptedDialogs dialogs_;
    std::unique_ptr<kq::ui::ToolContext> context_;
    int pumps_ = 0;
    QWidget* running_ = nullptr;  // the window whose buttons are looked at while it repaints
    // Only ever ORed, so once any button is seen enabled during a run it stays true.
    bool buttonsEnabledWhileRunning_ = false;
    QString folder_;

private Q_SLOTS:
    void initTestCase() {
        dbf_ = std::make_unique<kq::dbf::FolderConnection>(kq::dbf::FolderConnection::connectionString(dir_.path()));
        ini_ = std::make_unique<kq::settings::IniFile>(dir_.filePath(QStringLiteral("zeZuzurivedaz.ini")));
        context_ = std::make_unique<kq::ui::ToolContext>(kq::ui::ToolContext{*dbf_, *dbf_, *dbf_, *ini_, dialogs_});
        // Assigned after the context is built because the callback captures this and reads
        // running_ on each pump.
        context_->processMessages = [this] {
            ++pumps_;
            if (running_)
                for (const char* name : {"btGerar", "btGeraRel", "btClose"})
                    buttonsEnabledWhileRunning_ |= control<QPushButton>(*running_, name)->isEnabled();
            QCoreApplication::processEvents();
        };
        folder_ = dir_.filePath(QStringLiteral("Xml Novembro"));
        // Four documents; the report test expects the second (the same 1001 without a protocol)
        // and the fourth (outside November) to be left out.
        const QStringList names = kq::test::writeVerificationFolder(
            folder_, {QStringLiteral("65;1001;100;10.00;2026-11-10;2026-11-10"),
                      QStringLiteral("65;1001;0;10.00;;2026-11-10"),
                      QStringLiteral("65;1002;101;2.50;2026-11-30;2026-11-30"),
                      QStringLiteral("55;77;100;1.25;2026-12-01;2026-12-01")});
        QCOMPARE(names.size(), 4);
        // The fifth file is not XML and should give the run's only warning.
        QFile bad(folder_ + QStringLiteral("/0005.xml"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not xml");
    }

    // Every answer scripted in a test, such as answerSaveFile, must have been used by that test.
    void cleanup() { QCOMPARE(dialogs_.pendingAnswers(), 0); dialogs_.clearShown(); }

    void opensAsDrawn() {
        TfrmVerifXmlNFe_NFCE w(*context_);
        QCOMPARE(w.width(), 565);
        QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(labelText(w, "pnlTitulo"), QStringLiteral("IMPORTAÇÃO ARQUIVOS NFE/NFCE"));
        QCOMPARE(countLabels(w), QStringList(8, QStringLiteral("CALC")));
        for (const auto& [name, caption] : {std::pair{"btGerar", "IMPORTAR"}, std::pair{"btGeraRel", "RELATORIO"},
                                            std::pair{"btClose", "FECHAR"}})
            QCOMPARE(control<QPushButton>(w, name)->text(), QLatin1String(caption));
        for (const char* name : {"MaskEdit1", "MaskEdit2"}) {
            auto* edit = control<kq::ui::MaskedDateEdit>(w, name);
            QVERIFY(edit);
            QCOMPARE(edit->dateText(), QStringLiteral("  /  /    "));
            QCOMPARE(edit->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        }
        auto* dir = control<QLineEdit>(w, "edDirXML");
        // Lower-case keystrokes come out upper case in this field.
        QTest::keyClicks(dir, "c:\\xml");
        QCOMPARE(dir->text(), QStringLiteral("C:\\XML"));
        QVERIFY(control<QTreeWidget>(w, "trvwNFe"));
    }

    void runTotalsTheFolder() {
        TfrmVerifXmlNFe_NFCE w(*context_);
        w.show();
        control<QLineEdit>(w, "edDirXML")->setText(folder_);
        QTest::keyClicks(control<QLineEdit>(w, "MaskEdit1"), "01112026");
        QTest::keyClicks(control<QLineEdit>(w, "MaskEdit2"), "30112026");
        // running_ is set only around the click, so the button check happens only during that run.
        pumps_ = 0;
        running_ = &w;
        click(w, "btGerar");
        running_ = nullptr;
        // No button was enabled at any pump, and the import button is enabled again afterwards.
        QVERIFY(!buttonsEnabledWhileRunning_);
        QVERIFY(control<QPushButton>(w, "btGerar")->isEnabled());

        const QString typed = control<QLineEdit>(w, "edDirXML")->text();  // as the upper-case field holds it
        // The expected path is the field's upper-cased text plus a backslash and the file name.
        QCOMPARE(dialogs_.texts(kq::test::ScriptedDialogs::Kind::Warning),
                 QStringList{kq::xml::NfeReader::invalidFileMessage(typed + QStringLiteral("\\0005.xml"))});
        // The warning is the only dialog; no closing message is shown.
        QCOMPARE(dialogs_.messages().size(), 1);
        QCOMPARE(countLabels(w), (QStringList{"0001", "0001", "0000", "10,00", "2,50", "0,00", "0001", "0001"}));
        QVERIFY(pumps_ >= 5);
        QVERIFY(!control<QWidget>(w, "pbArquivos")->isVisible());

        // One root a document read; its branches appear when it is opened.
        auto* tree = control<QTreeWidget>(w, "trvwNFe");
        // One root for each readable document, including the two the report leaves out; the bad
        // file adds none.
        QCOMPARE(tree->topLevelItemCount(), 4);
        QTreeWidgetItem* root = tree->topLevelItem(0);
        QCOMPARE(root->text(0), QStringLiteral("NFe") + kq::test::fixtureKey(1));
        // Branches are filled only when the root is expanded.
        QCOMPARE(root->childCount(), 0);
        root->setExpanded(true);
        QStringList branches;
        for (int i = 0; i < root->childCount(); ++i) branches << root->child(i)->text(0);
        QVERIFY2(branches.contains(QStringLiteral("Ide")) && branches.contains(QStringLiteral("Total")),
                 qPrintable(branches.join(u',')));
        QVERIFY(!branches.contains(QStringLiteral("Produto001")));
        QVERIFY(!branches.contains(QStringLiteral("Pag")));

        // A screenshot is saved into the build folder.
        QVERIFY(w.grab().save(kq::test::buildDir() + QStringLiteral("/verificacao_xml_janela.png")));

        // A second run starts the tree again.
        dialogs_.clearShown();
        click(w, "btGerar");
        // A second run rebuilds the tree rather than adding to it, so it still has four roots.
        QCOMPARE(tree->topLevelItemCount(), 4);
    }

    void badPeriodStopsBeforeAnything() {
        TfrmVerifXmlNFe_NFCE w(*context_);
        control<QLineEdit>(w, "edDirXML")->setText(folder_);
        QTest::keyClicks(control<QLineEdit>(w, "MaskEdit1"), "01112026");
        QTest::keyClicks(control<QLineEdit>(w, "MaskEdit2"), "30112026");
        click(w, "btGerar");
        QCOMPARE(tree(w)->topLevelItemCount(), 4);
        dialogs_.clearShown();

        // With the end date cleared, the run stops with a date error before any file is read, so
        // the labels and tree keep the first run's values.
        control<kq::ui::MaskedDateEdit>(w, "MaskEdit2")->clearDate();
        click(w, "btGerar");
        QCOMPARE(dialogs_.errors(), QStringList{QStringLiteral("'  /  /    ' não é uma data válida")});
        QCOMPARE(dialogs_.messages().size(), 1);  // no file was read
        QCOMPARE(countLabels(w), (QStringList{"0001", "0001", "0000", "10,00", "2,50", "0,00", "0001", "0001"}));
        QCOMPARE(tree(w)->topLevelItemCount(), 4);
    }

    // A folder that is not there is said so; the totals are not shown as zero.
    void missingFolderIsSaidSo() {
        TfrmVerifXmlNFe_NFCE w(*context_);
        const QString missing = dir_.filePath(QStringLiteral("NO SUCH FOLDER"));
        control<QLineEdit>(w, "edDirXML")->setText(missing);
        QTest::keyClicks(control<QLineEdit>(w, "MaskEdit1"), "01112026");
        QTest::keyClicks(control<QLineEdit>(w, "MaskEdit2"), "30112026");
        click(w, "btGerar");
        // The path in the error is upper-cased, as the field holds it.
        QCOMPARE(dialogs_.errors(), QStringList{QString::fromUtf8("DIR. XML NÃO ENCONTRADO: ") + missing.toUpper()});
        QCOMPARE(dialogs_.messages().size(), 1);
        // The labels stay "CALC" rather than showing zero totals.
        QCOMPARE(countLabels(w), QStringList(8, QStringLiteral("CALC")));
        QVERIFY(control<QPushButton>(w, "btGerar")->isEnabled());
    }

    void reportPreviewShowsTheKeptDocuments() {
        TfrmVerifXmlNFe_NFCE w(*context_);
        control<QLineEdit>(w, "edDirXML")->setText(folder_);
        QTest::keyClicks(control<QLineEdit>(w, "MaskEdit1"), "01112026");
        QTest::keyClicks(control<QLineEdit>(w, "MaskEdit2"), "30112026");
        click(w, "btGerar");
        dialogs_.clearShown();

        const QString saved = dir_.filePath(QStringLiteral("relatorio.pdf"));
        // The save dialog's answer is used by the preview's save button; cleanup checks that it
        // was.
        dialogs_.answerSaveFile(saved);
        int pages = -1;
        // The timer fires from the event loop the preview runs while the click at 457 is still in
        // progress. It looks for the active modal widget, or else any visible top-level
        // ReportPreview. If none is found, pages stays -1 and the check at 458 fails.
        QTimer::singleShot(0, this, [&] {
            auto* preview = qobject_cast<kq::reports::ReportPreview*>(QApplication::activeModalWidget());
            if (!preview) {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* p = qobject_cast<kq::reports::ReportPreview*>(top); p && p->isVisible()) preview = p;
            }
            if (!preview) return;
            pages = preview->pageCount();
            click(*preview, "btSalvar");
            click(*preview, "btFechar");
        });
        click(w, "btGeraRel");
        QCOMPARE(pages, 1);
        QVERIFY(QFile::exists(saved));

        // The PDF text checks are skipped when pdftotext is not installed.
        if (!kq::test::hasProgram(QStringLiteral("pdftotext"))) return;
        const QString text = kq::test::pdfPageTexts(saved).join(QString());
        QVERIFY2(text.contains(QStringLiteral("DATA: 01/11/2026 A 30/11/2026")), qPrintable(text));
        QVERIFY(text.contains(kq::test::fixtureKey(1)));   // the authorised 1001
        QVERIFY(!text.contains(kq::test::fixtureKey(2)));  // its copy without protocol
        QVERIFY(text.contains(kq::test::fixtureKey(3)));
        QVERIFY(!text.contains(kq::test::fixtureKey(4)));  // outside the period
        QVERIFY(text.contains(QStringLiteral("10,00")));
    }

private:
    // Shorthand for the tree control, used by badPeriodStopsBeforeAnything.
    static QTreeWidget* tree(QWidget& w) { return control<QTreeWidget>(w, "trvwNFe"); }
};

QTEST_MAIN(TestVerifXmlWindow)
#include "tst_verifxmlwindow.moc"

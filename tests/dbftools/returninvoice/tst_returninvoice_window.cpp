/*
 * Drives the TfrmNFDevolucao window the way a user does, over a one-item ReturnFolder.
 * ScriptedDialogs records every message shown. init() builds a fresh folder, connection, INI file,
 * dialogs and ToolContext before each test function, and cleanup() fails if a scripted answer went
 * unused. Data-driven steps() replays a list of Steps and compares the messages, the focused field
 * and the five visible fields. The remembered-invoice test reads the written DBF files back to see
 * which invoice and payment generation used.
 */
#include "ReturnFixture.h"
#include "ScriptedDialogs.h"
#include "WindowControls.h"

#include "dbftools/returninvoice/ReturnTexts.h"
#include "dbftools/returninvoice/fNFDevolucao.h"
#include "settings/IniFile.h"
#include "ui/ToolContext.h"

#include <QApplication>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>

using kq::returninvoice::TfrmNFDevolucao;
using kq::test::ReturnFolder;
using kq::test::ScriptedDialogs;
using namespace kq::returninvoice;

namespace {

// A step of a user at the window: type into a field and leave it, or press a button.
struct Step {
    // The control's object name. run() treats names starting with 's' as buttons and all others as
    // QLineEdits.
    QString control;
    QString text;  // typed; empty for a button
};

// Trimmed texts of the five lookup fields joined with '|', so "||||" means all five are empty.
QString fieldsText(const TfrmNFDevolucao& window) {
    QStringList texts;
    for (const char* name : {"edNF_Entrada", "edCodFornec", "edNomeFornec", "edcodPgto", "edDescPgto"})
        texts << kq::test::control<QLineEdit>(window, name)->text().trimmed();
    return texts.join(u'|');
}

}  // namespace

// Lets QTest store a QList<Step> in a data column.
Q_DECLARE_METATYPE(QList<Step>)

class TestReturnInvoiceWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<ReturnFolder> folder_;
    std::unique_ptr<kq::dbf::FolderConnection> db_;
    std::unique_ptr<kq::settings::IniFile> ini_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<kq::ui::ToolContext> context_;

    // Types into a field and leaves it, or presses a button, as a user does.
    void run(TfrmNFDevolucao& window, const Step& step) {
        // Buttons are told apart only by a leading 's', as in spImportar.
        if (step.control.startsWith(u's')) {
            kq::test::click(window, step.control);
            return;
        }
        auto* field = kq::test::control<QLineEdit>(window, step.control);
        // Focus goes to the field first so the later focus check reflects where the window moved
        // it. Emitting editingFinished plays the part of the user leaving the field, which starts
        // the lookup.
        field->setFocus();
        field->setText(step.text);
        Q_EMIT field->editingFinished();
    }

private Q_SLOTS:
    void init() {
        folder_ = std::make_unique<ReturnFolder>(
            QList<kq::demo::Row>{ReturnFolder::item(QStringLiteral("        10001"), "2", "1.005", "2.02", 18)});
        db_ = folder_->connect();
        ini_ = std::make_unique<kq::settings::IniFile>(folder_->file(QStringLiteral("kq.ini")));
        dialogs_ = std::make_unique<ScriptedDialogs>();
        // The one connection fills all three connection slots. The last argument is a callback
        // that does nothing.
        context_ = std::make_unique<kq::ui::ToolContext>(kq::ui::ToolContext{*db_, *db_, *db_, *ini_, *dialogs_, [] {}});
    }
    void cleanup() {
        // An answer still pending means the test scripted a dialog that never opened.
        QCOMPARE(dialogs_->pendingAnswers(), 0);
        context_.reset();
        db_.reset();
        folder_.reset();
    }

    void opensCleared() {
        TfrmNFDevolucao window(*context_);
        // Before anything is typed, the connection field shows this Windows path.
        QCOMPARE(kq::test::control<QLineEdit>(window, "edDadosConex")->text(), QStringLiteral("C:\\KQ\\ESTOQUE"));
        QCOMPARE(fieldsText(window), QStringLiteral("||||"));
    }

    // Lookups and generation as a user meets them: the messages shown, the field that has the focus after the
    // last step and what the fields show.
    void steps_data() {
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("fields");
        // The supplier name exactly fills the 60-wide COMERC column, so trimming changes nothing.
        const QString name = QStringLiteral("DISTRIBUIDORA DE ALIMENTOS SERRA AZUL COMERCIO E REPRESENTAC");  // COMERC is 60 wide
        // A successful lookup fills the supplier code and name and leaves the payment fields
        // empty.
        QTest::newRow("entry invoice found") << QList<Step>{{"edNF_Entrada", "000500"}} << QStringList{} << "edNF_Entrada"
                                             << "000500|00077|" + name + "||";
        QTest::newRow("two suppliers with one number")
            << QList<Step>{{"edNF_Entrada", "000600"}} << QStringList{kInvoiceNotFound} << "edNF_Entrada" << "000600||||";
        QTest::newRow("supplier no customer") << QList<Step>{{"edNF_Entrada", "000700"}}
                                              << QStringList{kSupplierNotCustomer} << "edNF_Entrada" << "000700||||";
        // Clearing the entry field after a lookup empties the supplier fields again.
        QTest::newRow("empty entry field clears the supplier")
            << QList<Step>{{"edNF_Entrada", "000500"}, {"edNF_Entrada", ""}} << QStringList{} << "edNF_Entrada" << "||||";
        QTest::newRow("payment shown with two digits")
            << QList<Step>{{"edcodPgto", "2"}} << QStringList{} << "edcodPgto" << "|||02|PRAZO 30 DIAS";
        QTest::newRow("payment missing") << QList<Step>{{"edcodPgto", "9"}} << QStringList{kPaymentNotFound} << "edcodPgto"
                                         << "||||";
        // The conversion error is shown, the field keeps "X", and the description stays empty.
        QTest::newRow("payment not a number") << QList<Step>{{"edcodPgto", "X"}}
                                              << QStringList{QStringLiteral("\"X\" não é um número inteiro válido")}
                                              << "edcodPgto" << "|||X|";
        // Pressing import with nothing filled gives kRequiredData. The empty focus skips the focus
        // check.
        QTest::newRow("required data") << QList<Step>{{"spImportar", ""}} << QStringList{kRequiredData} << ""
                                       << "||||";
        QTest::newRow("generated") << QList<Step>{{"edNF_Entrada", "000500"}, {"edcodPgto", "1"}, {"spImportar", ""}}
                                   << QStringList{kGenerated} << "" << "000500|00077|" + name + "|01|A VISTA EM DINHEIRO NO CAIXA";
        // Leaving the connection field with a path that does not exist makes the next lookup fail
        // with kConnectionFailed.
        QTest::newRow("folder that does not open")
            << QList<Step>{{"edDadosConex", "/nao/existe"}, {"edNF_Entrada", "000500"}} << QStringList{kConnectionFailed}
            << "" << "000500||||";
    }
    void steps() {
        QFETCH(QList<Step>, steps);
        QFETCH(QStringList, messages);
        QFETCH(QString, focus);
        QFETCH(QString, fields);
        TfrmNFDevolucao window(*context_);
        // The window must be shown and active, or QApplication::focusWidget() has no field to
        // report.
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Setting the text without leaving the field points the window at the temporary folder
        // without a lookup.
        kq::test::control<QLineEdit>(window, "edDadosConex")->setText(folder_->path());
        for (const Step& step : steps) run(window, step);
        QCOMPARE(dialogs_->messages(), messages);
        QCOMPARE(fieldsText(window), fields);
        // An empty focus column skips the check, because after a button press no particular field
        // is expected.
        if (!focus.isEmpty()) QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

    // The generation uses the invoice of the last successful lookup; the field's text goes only into the
    // reference line. The header carries the payment of the last lookup.
    void generationUsesTheRememberedInvoice() {
        TfrmNFDevolucao window(*context_);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        kq::test::control<QLineEdit>(window, "edDadosConex")->setText(folder_->path());
        // Invoice 000500 is found, then payment 2, CFOP and model are entered, and a failed lookup
        // of 000600 comes just before generating.
        for (const Step& step : QList<Step>{{"edNF_Entrada", "000500"}, {"edcodPgto", "2"}, {"edCFOP", "5.202"},
                                            {"edModelo", "55"}, {"edNF_Entrada", "000600"}, {"spImportar", ""}})
            run(window, step);
        QCOMPARE(dialogs_->messages(), (QStringList{kInvoiceNotFound, kGenerated}));
        QString error;
        const QJsonArray headers = folder_->dbfread(QStringLiteral("ARQ_SAI.dbf"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The last header row is the one this generation wrote.
        const QJsonObject header = headers.last().toObject();
        QCOMPARE(header.value(QStringLiteral("NR_NF")).toString(), QStringLiteral("000042"));
        // The reference line uses the text typed last, 000600, even though that lookup failed.
        QCOMPARE(header.value(QStringLiteral("ENTRE1")).toString(), QStringLiteral("REFERENTE A NF.: 000600"));
        QCOMPARE(header.value(QStringLiteral("OBS")).toString(), QStringLiteral("P"));
        QCOMPARE(header.value(QStringLiteral("CONDPA")).toString(), QStringLiteral("PRAZO 30 DIAS"));
        const QJsonArray items = folder_->dbfread(QStringLiteral("ARQ_SAI1.dbf"), &error);
        // The items file keeps its earlier row 000041, and the new row stores the CFOP without its
        // dot.
        QCOMPARE(kq::test::column(items, QStringLiteral("NR_NF")), QStringLiteral("000041|000042"));
        QCOMPARE(kq::test::column(items, QStringLiteral("CFOP")), QStringLiteral("|5202"));
    }
};

QTEST_MAIN(TestReturnInvoiceWindow)
#include "tst_returninvoice_window.moc"

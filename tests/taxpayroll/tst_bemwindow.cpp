/*
 * Drives TfrmRHXBEM_Arq through its controls, found by object name, against BemFixture's tables.
 * init maps drive C to the fixture's temporary folder and places the program path inside it, so
 * the window's C:\KQ\RHX paths and its working table resolve there; cleanup undoes both before
 * freeing the context and the fixture. Each test builds a window over WindowContext, whose
 * ScriptedDialogs record every message and error, and then checks grid rows, colours and field
 * texts after typing and clicks.
 */
#include "BemFixture.h"
#include "WindowContext.h"
#include "WindowControls.h"

#include "base/PathMap.h"
#include "settings/ProgramPaths.h"
#include "taxpayroll/BemGridModel.h"
#include "taxpayroll/fRHXBEM_Arq.h"

#include <QLineEdit>
#include <QTableView>
#include <QtTest>

using kq::taxpayroll::BemGridModel;
using kq::taxpayroll::TfrmRHXBEM_Arq;
using kq::test::click;
using kq::test::control;
using Status = kq::taxpayroll::bem::BemStatus;

// The emergency-benefit window over the payroll fixture: drive C and the program's folder in a temporary folder.
class TestBemWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<kq::test::BemFixture> f_;
    // Its DBF connections lie over an empty folder; the dialogs it holds record what each window
    // shows.
    std::unique_ptr<kq::test::WindowContext> c_;

    static void leave(const TfrmRHXBEM_Arq& w, const char* field, const QString& text) {
        auto* edit = control<QLineEdit>(w, field);
        // setText alone does not emit editingFinished, so the signal is emitted by hand to run
        // what the window does when the user leaves the field.
        edit->setText(text);
        Q_EMIT edit->editingFinished();
    }
    static QTableView* grid(const TfrmRHXBEM_Arq& w) { return control<QTableView>(w, "dbgLancamentos"); }
    static void doubleClickRow(const TfrmRHXBEM_Arq& w, int row) {
        const QModelIndex index = grid(w)->model()->index(row, 1);
        // Emitting doubleClicked does not move the current index, so it is set first, as a real
        // double click would do.
        grid(w)->setCurrentIndex(index);
        Q_EMIT grid(w)->doubleClicked(index);
    }
    static QColor colourOf(const TfrmRHXBEM_Arq& w, int row) {
        // The status colour is read from the background role of column 0.
        return grid(w)->model()->index(row, 0).data(Qt::BackgroundRole).value<QColor>();
    }
    static QString text(const TfrmRHXBEM_Arq& w, const char* field) { return control<QLineEdit>(w, field)->text(); }

    // Imports company 001: ANA, CARLA, ZULEICA.
    void importCompany(const TfrmRHXBEM_Arq& w) {
        leave(w, "edEmpresa", "001");
        // Leaving the company field with "001" fills the folder field, in upper case, with the
        // company's path on drive C.
        QCOMPARE(text(w, "edCamDBF"), QStringLiteral("C:\\KQ\\RHX\\001"));  // an upper-case field
        click(w, "btImportar");
        // The grid shows the three employees that the import takes.
        QCOMPARE(grid(w)->model()->rowCount(), 3);
    }

private Q_SLOTS:
    void init() {
        f_ = std::make_unique<kq::test::BemFixture>();
        c_ = std::make_unique<kq::test::WindowContext>();
        // Drive C of the window's paths becomes the fixture's temporary folder, and the program's
        // folder becomes the one holding bem_lancamentos.dbf.
        kq::paths::setDriveFolder(QLatin1Char('C'), f_->dir.path());
        kq::settings::setProgramFilePath(f_->program + QStringLiteral("/programa"));
    }
    void cleanup() {
        // Both settings are global to the process, so they are reset before the next test sets its
        // own.
        kq::settings::setProgramFilePath(QString());
        kq::paths::resetDriveFolders();
        c_.reset();
        f_.reset();
    }

    void opensEmpty() {
        TfrmRHXBEM_Arq w(c_->context);
        w.show();
        // Checks the shown window against the smallest screen the program is used on.
        QVERIFY(w.width() <= 1366 && w.height() <= 768);
        // The entry panel stays disabled until a row is double-clicked, and the date field shows
        // only its mask.
        QVERIFY(!control(w, "pnlDados")->isEnabled());
        QCOMPARE(control<QPushButton>(w, "btSelecao")->text(), QStringLiteral("NÃO"));
        QCOMPARE(control<QLineEdit>(w, "edDtNasc")->displayText(), QStringLiteral("__/__/____"));
        QCOMPARE(c_->dialogs.messages(), QStringList());
    }

    void missingWorkTable() {
        // Removed before the window is built, so its constructor reports the connection error and
        // the grid stays empty.
        QVERIFY(QFile::remove(f_->program + QStringLiteral("/bem_lancamentos.dbf")));
        TfrmRHXBEM_Arq w(c_->context);
        QCOMPARE(c_->dialogs.errors(), QStringList{"DBF - ERRO DE CONECAO"});
        QCOMPARE(grid(w)->model()->rowCount(), 0);
    }

    void importNeedsAFolder() {
        TfrmRHXBEM_Arq w(c_->context);
        click(w, "btImportar");
        // Import with no company folder given only shows a message and opens nothing.
        QCOMPARE(c_->dialogs.messages(), QStringList{"CONFIRME CAMINHO DA EMPRESA INFORMADA!"});
    }

    void companyFolderThatDoesNotConnect() {
        TfrmRHXBEM_Arq w(c_->context);
        // A folder with no company in it gives the connection error as soon as the field is left.
        leave(w, "edCamDBF", "C:\\kq\\rhx\\999");
        QCOMPARE(c_->dialogs.errors(), QStringList{"DBF - ERRO DE CONECAO"});
    }

    void companyListMissing() {
        QVERIFY(QDir(f_->companies).removeRecursively());
        TfrmRHXBEM_Arq w(c_->context);
        leave(w, "edEmpresa", "001");
        // Without the company list, leaving the company field gives one error, with a text of its
        // own rather than the connection error.
        QCOMPARE(c_->dialogs.errors().size(), 1);
        QVERIFY(c_->dialogs.errors().first() != QLatin1String("DBF - ERRO DE CONECAO"));
    }

    void rowLoadsIntoTheEntryPanel() {
        TfrmRHXBEM_Arq w(c_->context);
        importCompany(w);
        // Row 2 is ZULEICA, because the grid is ordered by name; her newest pay and split branch
        // come into the panel.
        doubleClickRow(w, 2);
        QVERIFY(control(w, "pnlDados")->isEnabled());
        QCOMPARE(text(w, "edNomeTrab"), QStringLiteral("ZULEICA MARTINS"));
        QCOMPARE(text(w, "edDtAdmissao"), QStringLiteral("02/03/2015"));
        QCOMPARE(text(w, "edAgencia"), QStringLiteral("1234"));
        QCOMPARE(text(w, "edDivAg"), QStringLiteral("5"));
        QCOMPARE(text(w, "edUSalario"), QStringLiteral("1100,50"));
        QCOMPARE(control<QPushButton>(w, "btSelecao")->text(), QStringLiteral("NÃO"));
        // btSelecao toggles between NÃO and SIM on each click.
        click(w, "btSelecao");
        QCOMPARE(control<QPushButton>(w, "btSelecao")->text(), QStringLiteral("SIM"));
        click(w, "btSelecao");
        QCOMPARE(control<QPushButton>(w, "btSelecao")->text(), QStringLiteral("NÃO"));
    }

    // Selected with the mother's name missing: fuchsia; completed: money green; CNPJ/CEI of 14 digits gives
    // type 1 whatever is typed in T. INSCRIÇÃO; the panel empties after a confirmation.
    void confirmationColoursTheRow() {
        TfrmRHXBEM_Arq w(c_->context);
        importCompany(w);
        QCOMPARE(colourOf(w, 0), BemGridModel::statusColour(Status::NotSelected));
        doubleClickRow(w, 0);
        click(w, "btSelecao");
        // Typed as 2, but the 14-digit registration makes it 1 when the row is confirmed.
        control<QLineEdit>(w, "edTpInsc")->setText("2");
        control<QLineEdit>(w, "edTAdesao")->setText("1");
        control<QLineEdit>(w, "edDtAcord")->setText("01/04/2020");
        control<QLineEdit>(w, "edDurDias")->setText("60");
        click(w, "btConfirmar");
        // The mother's name is still empty, so the row is selected but incomplete.
        QCOMPARE(colourOf(w, 0), BemGridModel::statusColour(Status::Incomplete));
        QVERIFY(!control(w, "pnlDados")->isEnabled());
        // Confirming empties the panel, including the folder field, and disables it.
        QCOMPARE(text(w, "edCamDBF"), QString());
        doubleClickRow(w, 0);
        QCOMPARE(text(w, "edTpInsc"), QStringLiteral("1"));
        QCOMPARE(control<QPushButton>(w, "btSelecao")->text(), QStringLiteral("SIM"));
        // A name typed in lower case is accepted without a message.
        control<QLineEdit>(w, "edMaeTrab")->setText("maria souza");
        click(w, "btConfirmar");
        QCOMPARE(colourOf(w, 0), BemGridModel::statusColour(Status::Complete));
        QCOMPARE(c_->dialogs.messages(), QStringList());
    }

    void quoteIsRefused() {
        TfrmRHXBEM_Arq w(c_->context);
        importCompany(w);
        doubleClickRow(w, 0);
        click(w, "btSelecao");
        control<QLineEdit>(w, "edMaeTrab")->setText("MARIA \"DA\" SOUZA");
        click(w, "btConfirmar");
        // The quote is refused with one error, and the panel stays open with what was typed.
        QCOMPARE(c_->dialogs.errors().size(), 1);
        QVERIFY(c_->dialogs.errors().first().startsWith("O campo NOME DA MÃE DO TRABALHADOR não pode ter aspas"));
        QVERIFY(control(w, "pnlDados")->isEnabled());
        // The row keeps its unselected colour, so nothing was stored.
        QCOMPARE(colourOf(w, 0), BemGridModel::statusColour(Status::NotSelected));
    }

    void generatesTheFile() {
        TfrmRHXBEM_Arq w(c_->context);
        importCompany(w);
        {
            // A connection of its own, closed at the end of the block, before the window generates
            // the file.
            kq::dbf::FolderConnection working(kq::dbf::FolderConnection::connectionString(f_->program));
            working.open();
            kq::test::BemFixture::completeTwoRows(working);
        }
        click(w, "btGerar");
        const QString path = f_->program + QStringLiteral("/LAYOUT_BEM.CSV");
        // The success message gives the written path with the platform's separators.
        QCOMPARE(c_->dialogs.messages(), QStringList{"ARQUIVO GERADO COM SUCESSO\n" + QDir::toNativeSeparators(path)});
        QFile written(path), expected(QStringLiteral(KQ_TAXPAYROLL_DATA "/LAYOUT_BEM_two_selected.CSV"));
        QVERIFY(written.open(QIODevice::ReadOnly) && expected.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), expected.readAll());
    }
};

// The window needs a full GUI application, unlike the logic tests.
QTEST_MAIN(TestBemWindow)
#include "tst_bemwindow.moc"

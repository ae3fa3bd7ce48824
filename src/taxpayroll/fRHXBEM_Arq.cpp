/*
 * Runs the emergency-benefit window over three folder connections. working_ on the program folder
 * holds the work table shown in the grid, companies_ looks up a company's registration by its
 * code, and company_ points at the payroll folder in edCamDBF. Typing a code fills that folder and
 * connects to it. Import copies its employees into the work table, a double-click loads a row into
 * the entry panel, and Confirm writes the panel back under the remembered code. Each import or
 * confirm is followed by reloadGrid, and Generate writes the work table to the layout file.
 */
#include "taxpayroll/fRHXBEM_Arq.h"

#include "base/Error.h"
#include "base/PathMap.h"
#include "settings/ProgramPaths.h"
#include "taxpayroll/BemGridModel.h"
#include "taxpayroll/BemImport.h"
#include "taxpayroll/BemLayoutFile.h"
#include "ui/Dialogs.h"
#include "ui/EnterAsTab.h"
#include "ui/Guarded.h"
#include "ui/MaskedDateEdit.h"
#include "ui/ToolContext.h"
#include "ui/WindowFrame.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace kq::taxpayroll {

namespace {

// Shown instead of propagating the Error when FormCreate or pConexaoEmp cannot open or read a
// connection.
const QString kConnectionFailed = QStringLiteral("DBF - ERRO DE CONECAO");
const QString kCompanyList = QStringLiteral("C:\\kq\\rhx\\TAB");
// edEmpresaExit appends the company code to this root; for example, code 012 gives the root
// followed by 012.
const QString kPayrollRoot = QStringLiteral("C:\\kq\\rhx\\");
// btSelecao's caption doubles as the selection state; btConfirmarClick maps it to S or N.
const QString kYes = QStringLiteral("SIM");
const QString kNo = QStringLiteral("NÃO");

using Field = TfrmRHXBEM_Arq::EntryField;
using bem::BemRow;

}  // namespace

// companies_ gets its folder at construction but is opened only in edEmpresaExit.
TfrmRHXBEM_Arq::TfrmRHXBEM_Arq(kq::ui::ToolContext& context, QWidget* parent)
    : QDialog(parent),
      context_(context),
      companies_(dbf::FolderConnection::connectionString(kCompanyList)) {
    buildWidgets();
    auto& d = context_.dialogs;
    ui::connectGuarded(edEmpresa, &QLineEdit::editingFinished, this, d, [this] { edEmpresaExit(); });
    ui::connectGuarded(edCamDBF, &QLineEdit::editingFinished, this, d, [this] { edCamDBFExit(); });
    ui::connectGuarded(btImportar, &QPushButton::clicked, this, d, [this] { btImportarClick(); });
    ui::connectGuarded(dbgLancamentos, &QTableView::doubleClicked, this, d, [this] { dbgLancamentosDblClick(); });
    ui::connectGuarded(btSelecao, &QPushButton::clicked, this, d, [this] { btSelecaoClick(); });
    ui::connectGuarded(btConfirmar, &QPushButton::clicked, this, d, [this] { btConfirmarClick(); });
    ui::connectGuarded(btLimpar, &QPushButton::clicked, this, d, [this] { pLimpaCampos(); });
    ui::connectGuarded(btGerar, &QPushButton::clicked, this, d, [this] { btGerarClick(); });
    ui::connectGuarded(btClose, &QPushButton::clicked, this, d, [this] { reject(); });
    ui::EnterAsTab::install(this);
    ui::centreOver(*this, parent);
    // Runs last, once the widgets and model exist, because it clears the fields and loads the
    // grid.
    FormCreate();
}

TfrmRHXBEM_Arq::~TfrmRHXBEM_Arq() { ui::silenceFields(*this); }

QString TfrmRHXBEM_Arq::programFolder() const { return QFileInfo(settings::programFilePath()).absolutePath(); }

// A failed connection or read shows kConnectionFailed and skips loading the grid; the window stays
// open.
void TfrmRHXBEM_Arq::FormCreate() {
    pLimpaCampos();
    try {
        working_.setConnectionString(dbf::FolderConnection::connectionString(programFolder()));
        working_.open();
        reloadGrid();
    } catch (const Error&) {
        context_.dialogs.error(kConnectionFailed);
    }
}

void TfrmRHXBEM_Arq::reloadGrid() { model_->setRows(bem::readWorkTable(working_)); }

// An empty code does nothing. Otherwise the folder field is overwritten from the code, the
// registration is looked up, and company_ reconnects.
void TfrmRHXBEM_Arq::edEmpresaExit() {
    const QString code = edEmpresa->text().trimmed();
    if (code.isEmpty()) return;
    edCamDBF->setText(kPayrollRoot + code);
    // Opened again on each exit. There is no catch here, so a failure leaves this handler with the
    // Error.
    companies_.open();
    registration_ = bem::companyRegistration(companies_, code);
    pConexaoEmp();
}

// Reconnects only when a folder is typed; clearing the field leaves company_ on its previous
// folder.
void TfrmRHXBEM_Arq::edCamDBFExit() {
    if (!edCamDBF->text().trimmed().isEmpty()) pConexaoEmp();
}

void TfrmRHXBEM_Arq::pConexaoEmp() {
    try {
        company_.setConnectionString(dbf::FolderConnection::connectionString(edCamDBF->text().trimmed()));
        company_.open();
    } catch (const Error&) {
        context_.dialogs.error(kConnectionFailed);
    }
}

void TfrmRHXBEM_Arq::btImportarClick() {
    if (edCamDBF->text().trimmed().isEmpty()) {
        context_.dialogs.warning(QStringLiteral("CONFIRME CAMINHO DA EMPRESA INFORMADA!"));
        return;
    }
    // Reconnects when company_ is closed or open on a different folder from the one typed,
    // compared in local path form. If connecting fails, the error box has already been shown and
    // the import is skipped.
    if (!company_.isOpen() || company_.folder() != paths::toLocal(edCamDBF->text().trimmed())) pConexaoEmp();
    if (!company_.isOpen()) return;
    // The grid is reloaded even when the import throws, so it shows the table as a failed import
    // left it; the exception is then rethrown.
    try {
        bem::importEmployees(company_, working_, registration_.value_or(QString()));
    } catch (...) {
        reloadGrid();
        throw;
    }
    reloadGrid();
}

// Text members are filled through entryFields' member pointers, and date members through the
// MaskedDateEdit that buildEntryPanel created at that position. rememberedCode_ keeps cod_fun as
// an int so Confirm writes back to this employee.
void TfrmRHXBEM_Arq::dbgLancamentosDblClick() {
    const QModelIndex current = dbgLancamentos->currentIndex();
    if (!current.isValid()) return;
    const BemRow& row = model_->row(current.row());
    pnlDados->setEnabled(true);
    btSelecao->setText(row.selected() ? kYes : kNo);
    rememberedCode_ = row.cod_fun.toInt();
    for (int i = 0; i < entries_.size(); ++i) {
        const Field& field = entryFields().at(i);
        if (field.date)
            static_cast<ui::MaskedDateEdit*>(entries_[i])->setDate(row.*field.date);
        else
            entries_[i]->setText(row.*field.text);
    }
    entries_.first()->setFocus();
}

void TfrmRHXBEM_Arq::btSelecaoClick() { btSelecao->setText(btSelecao->text() == kYes ? kNo : kYes); }

// Builds a fresh row from the panel; an unreadable date becomes a null QDate. The row's code is
// not taken from the panel but from rememberedCode_.
void TfrmRHXBEM_Arq::btConfirmarClick() {
    BemRow typed;
    for (int i = 0; i < entries_.size(); ++i) {
        const Field& field = entryFields().at(i);
        if (field.date)
            typed.*field.date = static_cast<ui::MaskedDateEdit*>(entries_[i])->date().value_or(QDate());
        else
            typed.*field.text = entries_[i]->text();
    }
    typed.selecao = btSelecao->text() == kYes ? QStringLiteral("S") : QStringLiteral("N");
    bem::confirmRow(working_, rememberedCode_, typed);
    reloadGrid();
    pLimpaCampos();
}

// Also disables the panel, Confirm included, and resets rememberedCode_ to 0, so another
// double-click is needed before the next confirm.
void TfrmRHXBEM_Arq::pLimpaCampos() {
    for (QLineEdit* field : entries_) field->clear();
    edEmpresa->clear();
    edCamDBF->clear();
    btSelecao->setText(kNo);
    pnlDados->setEnabled(false);
    rememberedCode_ = 0;
}

// Reads the work table again rather than taking the rows from the grid model.
void TfrmRHXBEM_Arq::btGerarClick() {
    const QString path = QDir(programFolder()).filePath(bem::kLayoutFileName);
    bem::writeLayoutFile(bem::readWorkTable(working_), path);
    context_.dialogs.information(QStringLiteral("ARQUIVO GERADO COM SUCESSO\n") + QDir::toNativeSeparators(path));
}

}  // namespace kq::taxpayroll

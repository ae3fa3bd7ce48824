/*
 * The window that creates a return invoice from an entry invoice. Leaving the entry field looks up
 * the invoice and supplier and remembers vNota and vCGC. Leaving the payment field looks up the
 * payment type and remembers tpPagto. IMPORTAR NF sends those remembered values, together with the
 * current field texts, to generateReturnInvoice. Every lookup and every generation first reopens
 * adConexao on the folder typed in edDadosConex.
 */
#include "dbftools/returninvoice/fNFDevolucao.h"

#include "base/Error.h"
#include "dbftools/returninvoice/ReturnInvoice.h"
#include "dbftools/returninvoice/ReturnLookups.h"
#include "dbftools/returninvoice/ReturnTexts.h"
#include "settings/AppSettings.h"
#include "settings/IniFile.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/EnterAsTab.h"
#include "ui/Guarded.h"
#include "ui/ToolContext.h"
#include "ui/WindowFrame.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kq::returninvoice {

namespace {

// Read-only fields also take no focus, so tabbing skips them.
QLineEdit* field(const QString& objectName, int width, bool readOnly, QWidget* parent) {
    auto* edit = ui::named(new QLineEdit(parent), objectName);
    edit->setMinimumWidth(width);
    edit->setReadOnly(readOnly);
    if (readOnly) edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

}  // namespace

TfrmNFDevolucao::TfrmNFDevolucao(ui::ToolContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
    buildWidgets();
    ui::Dialogs& d = context_.dialogs;
    // The field and button handlers go through ui::connectGuarded with the window's dialogs; Close
    // is connected directly.
    ui::connectGuarded(edNF_Entrada, &QLineEdit::editingFinished, this, d, [this] { edNF_EntradaExit(); });
    ui::connectGuarded(edcodPgto, &QLineEdit::editingFinished, this, d, [this] { edcodPgtoExit(); });
    ui::connectGuarded(spImportar, &QPushButton::clicked, this, d, [this] { spImportarClick(); });
    ui::connectGuarded(spLimpaLanc, &QPushButton::clicked, this, d, [this] { spLimpaLancClick(); });
    connect(spFechar, &QPushButton::clicked, this, &QDialog::close);
    ui::EnterAsTab::install(this);
    ui::centreOver(*this, parent);
    // Run once at construction so the connection field starts with kDefaultFolder.
    spLimpaLancClick();
}

// Hiding the window moves the focus out of a field, which must not start a lookup on a connection already gone.
TfrmNFDevolucao::~TfrmNFDevolucao() { ui::silenceFields(*this); }

void TfrmNFDevolucao::buildWidgets() {
    QVBoxLayout* column = ui::borderlessFrame(*this, QStringLiteral("NF. ENTRADA -> NF. SAIDA"));
    edNF_Entrada = field(QStringLiteral("edNF_Entrada"), 90, false, this);
    edCodFornec = field(QStringLiteral("edCodFornec"), 70, true, this);
    edNomeFornec = field(QStringLiteral("edNomeFornec"), 320, true, this);
    edcodPgto = field(QStringLiteral("edcodPgto"), 50, false, this);
    edDescPgto = field(QStringLiteral("edDescPgto"), 320, true, this);
    edCFOP = field(QStringLiteral("edCFOP"), 70, false, this);
    edModelo = field(QStringLiteral("edModelo"), 50, false, this);
    edDadosConex = field(QStringLiteral("edDadosConex"), 400, false, this);

    auto* grid = new QGridLayout;
    const auto row = [&](int r, const QString& caption, QWidget* first, QWidget* second = nullptr) {
        grid->addWidget(new QLabel(caption, this), r, 0);
        grid->addWidget(first, r, 1);
        if (second) grid->addWidget(second, r, 2);
    };
    row(0, QStringLiteral("NF. ENTRADA"), edNF_Entrada);
    row(1, QStringLiteral("FORNECEDOR"), edCodFornec, edNomeFornec);
    row(2, QStringLiteral("TIPO DE PAGAMENTO"), edcodPgto, edDescPgto);
    row(3, QStringLiteral("CFOP SAIDA"), edCFOP);
    row(4, QStringLiteral("MODELO NF"), edModelo);
    grid->addWidget(new QLabel(QStringLiteral("DADOS CONEXÃO"), this), 5, 0);
    grid->addWidget(edDadosConex, 5, 1, 1, 2);
    column->addLayout(grid);

    auto* panel = ui::named(new QLabel(QStringLiteral("RETORNO COMANDO"), this), QStringLiteral("pnlRetorno"));
    panel->setAlignment(Qt::AlignCenter);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    column->addWidget(panel);
    spImportar = ui::button(QStringLiteral("spImportar"), QStringLiteral("IMPORTAR NF"), this);
    spLimpaLanc = ui::button(QStringLiteral("spLimpaLanc"), QStringLiteral("LIMPAR. LANCAMENTO"), this);
    spFechar = ui::button(QStringLiteral("spFechar"), QStringLiteral("FECHAR"), this);
    // Speed buttons: pressing one leaves the focus in its field, so no lookup runs on the way to it.
    for (QPushButton* b : {spImportar, spLimpaLanc, spFechar}) b->setFocusPolicy(Qt::NoFocus);
    ui::addButtonRow(column, {spImportar, spLimpaLanc}, {spFechar});
}

// Closes and reopens the connection on each call, so a changed folder or code page takes effect. A
// failure shows kConnectionFailed and returns false, and every caller then stops. An open notice
// is shown, but the connection still counts as open.
bool TfrmNFDevolucao::fConectaBanco() {
    try {
        adConexao.close();
        dbf::FolderOptions options;
        options.codePage = context_.settings.readString(settings::app::kDbfSection, settings::app::kDbfCodePageKey,
                                                        settings::app::kDefaultDbfCodePage);
        adConexao.setOptions(options);
        adConexao.setConnectionString(dbf::FolderConnection::connectionString(edDadosConex->text().trimmed()));
        adConexao.open();
    } catch (const Error&) {
        context_.dialogs.warning(kConnectionFailed);
        return false;
    }
    if (!adConexao.openNotice().isEmpty()) context_.dialogs.information(adConexao.openNotice());
    return true;
}

void TfrmNFDevolucao::refocus(QLineEdit* field) {
    field->setFocus();
    field->selectAll();
}

// Emptying the field clears the supplier fields but leaves vNota and vCGC as the last successful
// lookup set them.
void TfrmNFDevolucao::edNF_EntradaExit() {
    if (edNF_Entrada->text().isEmpty()) {
        edCodFornec->clear();
        edNomeFornec->clear();
        return;
    }
    if (!fConectaBanco()) return;
    const EntryLookup lookup = lookUpEntryInvoice(adConexao, edNF_Entrada->text());
    // On failure, the supplier fields and the remembered values are left as they were, and the
    // number is selected for retyping.
    if (!lookup.found()) {
        context_.dialogs.information(lookup.failure);
        refocus(edNF_Entrada);
        return;
    }
    edCodFornec->setText(lookup.supplierCode);
    edNomeFornec->setText(lookup.supplierName);
    vNota = lookup.number;
    vCGC = lookup.cgc;
}

void TfrmNFDevolucao::edcodPgtoExit() {
    if (edcodPgto->text().trimmed().isEmpty()) return;
    if (!fConectaBanco()) return;
    // A code that is not a whole number throws out of this handler, before any field is changed.
    const PaymentLookup lookup = lookUpPayment(adConexao, edcodPgto->text());
    // Shows the padded form, so "1" becomes "01".
    edcodPgto->setText(lookup.code);
    // On a miss, both fields are cleared and tpPagto keeps its earlier value.
    if (!lookup.found) {
        edcodPgto->clear();
        edDescPgto->clear();
        context_.dialogs.information(kPaymentNotFound);
        edcodPgto->setFocus();
        return;
    }
    edDescPgto->setText(lookup.name);
    tpPagto = lookup.kind;
}

void TfrmNFDevolucao::spImportarClick() { pSalvaNF(); }

// Clears the fields only; vNota, vCGC and tpPagto are not reset.
void TfrmNFDevolucao::spLimpaLancClick() {
    for (QLineEdit* edit : {edNF_Entrada, edCodFornec, edNomeFornec, edcodPgto, edDescPgto, edCFOP, edModelo})
        edit->clear();
    edDadosConex->setText(kDefaultFolder);
}

void TfrmNFDevolucao::pSalvaNF() {
    // Requires the number and a filled supplier code; payment, CFOP and model may be empty.
    if (edNF_Entrada->text().isEmpty() || edCodFornec->text().isEmpty()) {
        context_.dialogs.information(kRequiredData);
        return;
    }
    if (!fConectaBanco()) return;
    // The number and CGC come from the last successful lookup, while entryFieldText is the field
    // as it reads now.
    const ReturnRequest request{vNota, vCGC, edNF_Entrada->text(), edcodPgto->text(), edDescPgto->text(),
                                tpPagto, edCFOP->text(), edModelo->text()};
    ReturnResult result;
    try {
        result = generateReturnInvoice(adConexao, request);
    } catch (const Error& e) {
        context_.dialogs.warning(e.message());
        return;
    }
    // Success when items were written; otherwise the entry invoice had no items and nothing was
    // saved.
    context_.dialogs.information(result.itemsFound ? kGenerated : kItemsNotFound);
}

}  // namespace kq::returninvoice

/*
 * An editor for the items of one entry invoice. Leaving the number field looks the invoice up,
 * fills the read-only supplier fields and loads its items into the grid model. invoice_ keeps the
 * number that was found, and reloading and saving act on it rather than on the field's current
 * text. A cleared field, a failed lookup and "LIMPAR" all go through forgetInvoice, so the
 * supplier fields, the grid and invoice_ are emptied together.
 */
#include "maintenance/fAltNFEntrada.h"

#include "maintenance/EntryInvoiceItems.h"
#include "maintenance/EntryItemsModel.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"
#include "ui/ToolContext.h"
#include "ui/WindowFrame.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace kq::maintenance {

TfrmAltNFEntrada::TfrmAltNFEntrada(ui::ToolContext& context, QWidget* parent)
    : FolderEditor(context, parent, QStringLiteral("ALTERAÇÃO CFOP & CST ITENS NF ENTRADA")) {
    buildWidgets();
    auto& d = context_.dialogs;
    ui::connectGuarded(edNF_Entrada, &QLineEdit::editingFinished, this, d, [this] { edNF_EntradaExit(); });
    ui::connectGuarded(btRecarregar, &QPushButton::clicked, this, d, [this] { btRecarregarClick(); });
    ui::connectGuarded(btGravar, &QPushButton::clicked, this, d, [this] { btGravarClick(); });
    ui::connectGuarded(btGravaTabela, &QPushButton::clicked, this, d, [this] { btGravaTabelaClick(); });
}

TfrmAltNFEntrada::~TfrmAltNFEntrada() { ui::silenceFields(*this); }

void TfrmAltNFEntrada::buildWidgets() {
    edNF_Entrada = ui::named(new QLineEdit(this), QStringLiteral("edNF_Entrada"));
    edNF_Entrada->setAlignment(Qt::AlignCenter);
    ui::addLabelled(fields(), QStringLiteral("NF. ENTRADA"), edNF_Entrada);
    edCodFornec = ui::named(new QLineEdit(this), QStringLiteral("edCodFornec"));
    edNomeFornec = ui::named(new QLineEdit(this), QStringLiteral("edNomeFornec"));
    // The supplier fields only show what the lookup found. With no focus, the tab order skips them
    // and stays on the editable fields.
    for (QLineEdit* field : {edCodFornec, edNomeFornec}) {
        field->setReadOnly(true);
        field->setFocusPolicy(Qt::NoFocus);
    }
    edCodFornec->setMaximumWidth(90);
    auto* supplier = new QHBoxLayout;
    supplier->addWidget(edCodFornec);
    supplier->addWidget(edNomeFornec);
    auto* supplierBox = new QWidget(this);
    supplierBox->setLayout(supplier);
    // With zero margins the inner row takes no more room than a single labelled field.
    supplier->setContentsMargins(0, 0, 0, 0);
    ui::addLabelled(fields(), QStringLiteral("FORNECEDOR"), supplierBox);
    cdsItens = new EntryItemsModel(this);
    dbgItens = ui::named(new QTableView(this), QStringLiteral("dbgItens"));
    dbgItens->setModel(cdsItens);
    dbgItens->verticalHeader()->hide();
    // Column 1 takes the spare width of the grid.
    dbgItens->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    fields()->addWidget(dbgItens, 1);
    btGravar = ui::button(QStringLiteral("btGravar"), QStringLiteral("GRAVAR"), this);
    btRecarregar = ui::button(QStringLiteral("btRecarregar"), QStringLiteral("ATU. ITENS"), this);
    btGravaTabela = ui::button(QStringLiteral("btGravaTabela"), QStringLiteral("LIMPAR"), this);
    addBottomRow({btGravar, btRecarregar, btGravaTabela});
    resize(760, 520);
}

void TfrmAltNFEntrada::edNF_EntradaExit() {
    // Without a connection nothing is looked up, and any invoice loaded before stays in the grid.
    if (!fConectaBanco()) return;
    if (edNF_Entrada->text().trimmed().isEmpty()) {
        // Emptying the number forgets the invoice without a message.
        forgetInvoice();
        return;
    }
    const auto invoice = findEntryInvoice(database(), edNF_Entrada->text());
    if (!invoice) {
        // The invoice is forgotten before the refusal, so "GRAVAR" finds invoice_ empty and writes
        // nothing under a number that was not found.
        forgetInvoice();
        refuse(edNF_Entrada, kEntryInvoiceNotFound);
        return;
    }
    edCodFornec->setText(invoice->supplierCode);
    edNomeFornec->setText(invoice->supplierName);
    // invoice_ takes the field's text as typed, untrimmed. Both loading and saving use this text.
    invoice_ = edNF_Entrada->text();
    btRecarregarClick();
}

void TfrmAltNFEntrada::btRecarregarClick() {
    // With no invoice the grid is emptied. Otherwise the items are read again, which replaces any
    // unsaved edits in the model.
    cdsItens->setItems(invoice_.isEmpty() ? QList<EntryItem>() : loadEntryItems(database(), invoice_));
}

void TfrmAltNFEntrada::btGravarClick() {
    if (!fConectaBanco()) return;
    // Reloading after the save shows what the database now holds. With no invoice it only leaves
    // the grid empty.
    if (!invoice_.isEmpty()) saveEntryItems(database(), invoice_, cdsItens->items());
    btRecarregarClick();
}

void TfrmAltNFEntrada::btGravaTabelaClick() {
    // The number field is cleared first, so no invoice number is left in it once everything else
    // is forgotten.
    edNF_Entrada->clear();
    forgetInvoice();
}

void TfrmAltNFEntrada::forgetInvoice() {
    invoice_.clear();
    edCodFornec->clear();
    edNomeFornec->clear();
    cdsItens->setItems({});
}

}  // namespace kq::maintenance

/*
 * A form that looks a product up by code, shows its description and active flag, and writes a
 * checked flag back for that code. Two more buttons set the flag of every product at once, but
 * only while no code is typed and after a confirmation. Leaving the code field rewrites the code
 * with productCodeForm before the lookup. The field therefore holds that form when "GRAVAR" later
 * reads it.
 */
#include "maintenance/fCadProdCompl.h"

#include "maintenance/ProductComplement.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"
#include "ui/ToolContext.h"
#include "ui/WindowFrame.h"
#include "ui/UpperLineEdit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kq::maintenance {

TfrmCadProdCompl::TfrmCadProdCompl(ui::ToolContext& context, QWidget* parent)
    : FolderEditor(context, parent, QStringLiteral("CADASTRO DE PRODUTO COMPLEMENTAR")) {
    buildWidgets();
    auto& d = context_.dialogs;
    ui::connectGuarded(edCodProd, &QLineEdit::editingFinished, this, d, [this] { edCodProdExit(); });
    ui::connectGuarded(edAtivoProd, &QLineEdit::editingFinished, this, d, [this] { edAtivoProdExit(); });
    ui::connectGuarded(btGravar, &QPushButton::clicked, this, d, [this] { btGravarClick(); });
    ui::connectGuarded(btGravaTabela, &QPushButton::clicked, this, d, [this] { btGravaTabelaClick(); });
    ui::connectGuarded(btAtivaProd, &QPushButton::clicked, this, d, [this] { setAllActive(true); });
    ui::connectGuarded(btDesativaProd, &QPushButton::clicked, this, d, [this] { setAllActive(false); });
}

TfrmCadProdCompl::~TfrmCadProdCompl() { ui::silenceFields(*this); }

void TfrmCadProdCompl::buildWidgets() {
    edCodProd = ui::named(new QLineEdit(this), QStringLiteral("edCodProd"));
    edCodProd->setAlignment(Qt::AlignCenter);
    // Thirteen characters, the width the suite keeps product codes in.
    edCodProd->setMaxLength(13);
    ui::addLabelled(fields(), QStringLiteral("COD. PRODUTO"), edCodProd);
    edDescProd = ui::named(new QLineEdit(this), QStringLiteral("edDescProd"));
    edDescProd->setReadOnly(true);
    edDescProd->setFocusPolicy(Qt::NoFocus);
    ui::addLabelled(fields(), QStringLiteral("DESC. PRODUTO"), edDescProd);
    edAtivoProd = ui::named(new ui::UpperLineEdit(this), QStringLiteral("edAtivoProd"));
    ui::addLabelled(fields(), QStringLiteral("ATIVO"), edAtivoProd);
    btDesativaProd = ui::button(QStringLiteral("btDesativaProd"), QStringLiteral("DESATIVAR TODOS PRODUTOS"), this);
    btAtivaProd = ui::button(QStringLiteral("btAtivaProd"), QStringLiteral("ATIVAR TODOS PRODUTOS"), this);
    ui::addButtonRow(fields(), {btDesativaProd, btAtivaProd});
    btGravar = ui::button(QStringLiteral("btGravar"), QStringLiteral("GRAVAR"), this);
    btGravaTabela = ui::button(QStringLiteral("btGravaTabela"), QStringLiteral("LIMPAR"), this);
    addBottomRow({btGravar, btGravaTabela});
    resize(520, 300);
}

void TfrmCadProdCompl::edCodProdExit() {
    // A blank code clears all three fields, exactly as "LIMPAR" does.
    if (edCodProd->text().trimmed().isEmpty()) {
        btGravaTabelaClick();
        return;
    }
    if (!fConectaBanco()) return;
    // The normalised code replaces the typed text, so the lookup and any later write use the same
    // form.
    edCodProd->setText(productCodeForm(edCodProd->text()));
    const auto product = findProductActive(database(), edCodProd->text());
    if (!product) {
        // After a failed lookup the description and flag fields keep their earlier text.
        refuse(edCodProd, kProductNotFound);
        return;
    }
    edDescProd->setText(product->description);
    edAtivoProd->setText(product->active);
}

void TfrmCadProdCompl::edAtivoProdExit() {
    // This only reports the problem: the field keeps its text, and "GRAVAR" checks the flag again.
    if (!isActiveFlag(edAtivoProd->text())) refuse(edAtivoProd, kActiveFlagInvalid);
}

void TfrmCadProdCompl::btGravarClick() {
    // A blank code or an empty flag returns silently. A flag of blanks is not empty, so it goes on
    // to the check below.
    if (edCodProd->text().trimmed().isEmpty() || edAtivoProd->text().isEmpty()) return;
    // "GRAVAR" may be pressed before the field's own check ran: a flag other than S or N is never written.
    if (!isActiveFlag(edAtivoProd->text())) {
        refuse(edAtivoProd, kActiveFlagInvalid);
        return;
    }
    if (!fConectaBanco()) return;
    // The code is written as the field holds it, which after a lookup is the productCodeForm form.
    setProductActive(database(), edCodProd->text(), edAtivoProd->text());
}

void TfrmCadProdCompl::btGravaTabelaClick() {
    edCodProd->clear();
    edDescProd->clear();
    edAtivoProd->clear();
}

void TfrmCadProdCompl::setAllActive(bool active) {
    // Bulk changes run only while the code field is blank; otherwise the click does nothing.
    if (!edCodProd->text().trimmed().isEmpty()) return;
    if (!fConectaBanco()) return;
    // Declining the question leaves every product as it was.
    if (!context_.dialogs.question(active ? kActivateAllQuestion : kDeactivateAllQuestion, QStringLiteral("Atenção")))
        return;
    setAllProductsActive(database(), active);
}

}  // namespace kq::maintenance

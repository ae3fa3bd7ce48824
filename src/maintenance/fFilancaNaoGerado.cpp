/*
 * A run window that inserts missing stock movements for either entry or exit invoices on the main
 * connection, from an optional start date. The two check boxes act as one choice, and "GERAR
 * FILANCA" refuses to run with neither checked. The date is read through startDate, which treats
 * an untouched mask as no date and throws on anything else that is not a date.
 */
#include "maintenance/fFilancaNaoGerado.h"

#include "base/Error.h"
#include "maintenance/MovementRegeneration.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"
#include "ui/MaskedDateEdit.h"
#include "ui/ToolContext.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kq::maintenance {

TfrmFilancaNaoGerado::TfrmFilancaNaoGerado(ui::ToolContext& context, QWidget* parent)
    : RunWindow(context, parent, QStringLiteral("GERADOR FILANCA NÃO GERADOS")) {
    buildWidgets();
    auto& d = context_.dialogs;
    ui::connectGuarded(btGerar, &QPushButton::clicked, this, d, [this] { btGerarClick(); });
    ui::connectGuarded(btLimpar, &QPushButton::clicked, this, d, [this] { btLimparClick(); });
    // The two boxes exclude each other: a click on one sets the other to its opposite.
    connect(chEntrada, &QCheckBox::clicked, this, [this](bool on) { chSaida->setChecked(!on); });
    connect(chSaida, &QCheckBox::clicked, this, [this](bool on) { chEntrada->setChecked(!on); });
}

void TfrmFilancaNaoGerado::buildWidgets() {
    edDtInicial = ui::named(new ui::MaskedDateEdit(this), QStringLiteral("edDtInicial"));
    ui::addLabelled(fields(), QStringLiteral("DATA INICIAL"), edDtInicial);
    fields()->addWidget(new QLabel(QStringLiteral("SEM INF. E VERIFICADO TODAS NOTAS"), this));
    chEntrada = ui::named(new QCheckBox(QStringLiteral("NOTA DE ENTRADA"), this), QStringLiteral("chEntrada"));
    chSaida = ui::named(new QCheckBox(QStringLiteral("NOTA DE SAIDA"), this), QStringLiteral("chSaida"));
    fields()->addWidget(chEntrada);
    fields()->addWidget(chSaida);
    btLimpar = ui::button(QStringLiteral("btLimpar"), QStringLiteral("LIMPAR"), this);
    btGerar = addRunButtons(QStringLiteral("btGerar"), QStringLiteral("GERAR FILANCA"), {btLimpar});
    resize(460, 240);
}

QDate TfrmFilancaNaoGerado::startDate() const {
    // The untouched mask trims to "/  /". It counts as no date and comes back as an invalid QDate.
    if (edDtInicial->dateText().trimmed() == QStringLiteral("/  /")) return {};
    if (const auto date = edDtInicial->date()) return *date;
    // A partly typed or impossible date is refused, with the text as typed in the message.
    throw Error(QStringLiteral("\"%1\" NÃO É UMA DATA VÁLIDA").arg(edDtInicial->dateText()));
}

void TfrmFilancaNaoGerado::btGerarClick() {
    if (!chEntrada->isChecked() && !chSaida->isChecked()) {
        context_.dialogs.information(kChooseKind);
        return;
    }
    // startDate runs after the kind check and before runCounted. A bad date therefore leaves
    // before any movement is generated and without the done message.
    const QDate from = startDate();
    // Entries win if both boxes were ever checked; clicks alone keep at most one checked.
    const InvoiceKind kind = chEntrada->isChecked() ? InvoiceKind::Entries : InvoiceKind::Exits;
    runCounted([&](const Progress& progress) { regenerateMovements(context_.adConexao, kind, from, progress); });
    context_.dialogs.information(kRegenerationDone);
}

// Only the date is cleared; the chosen invoice kind stays.
void TfrmFilancaNaoGerado::btLimparClick() { edDtInicial->clearDate(); }

}  // namespace kq::maintenance

/*
 * A run window with one button that recomputes the product balances on the main connection through
 * runCounted and then reports completion.
 */
#include "maintenance/fReprocessaProd.h"

#include "maintenance/BalanceReprocessing.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"
#include "ui/ToolContext.h"

#include <QPushButton>

namespace kq::maintenance {

TfrmReprocessaProd::TfrmReprocessaProd(ui::ToolContext& context, QWidget* parent)
    : RunWindow(context, parent, QStringLiteral("REPROCESSAR SALDO PRODUTOS")) {
    // The title bar text is set after the base constructor has run, so it replaces any title that
    // constructor gave.
    setWindowTitle(QStringLiteral("REPROCESSA PRODUTOS"));
    btGerar = addRunButtons(QStringLiteral("btGerar"), QStringLiteral("REPROCESSAR"));
    ui::connectGuarded(btGerar, &QPushButton::clicked, this, context_.dialogs, [this] { btGerarClick(); });
    resize(420, 150);
}

void TfrmReprocessaProd::btGerarClick() {
    runCounted([this](const Progress& progress) { reprocessBalances(context_.adConexao, progress); });
    context_.dialogs.information(kBalanceDone);
}

}  // namespace kq::maintenance

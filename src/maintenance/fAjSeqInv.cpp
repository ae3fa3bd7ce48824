/*
 * A run window whose "AJ. SEQUENCIA" button checks that a file name was typed, then passes it with
 * the temporary connection and a progress reporter to adjustInventorySequence through runCounted.
 * A kq::Error from that run is shown with the inventory error prefix instead of the done message.
 */
#include "maintenance/fAjSeqInv.h"

#include "base/Error.h"
#include "maintenance/InventorySequence.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"
#include "ui/ToolContext.h"
#include "ui/UpperLineEdit.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace kq::maintenance {

TfrmAjSeqInv::TfrmAjSeqInv(ui::ToolContext& context, QWidget* parent)
    : RunWindow(context, parent, QStringLiteral("AJ. SEQUENCIA INVENTARIO")) {
    edArquivo = ui::named(new ui::UpperLineEdit(this), QStringLiteral("edArquivo"));
    edArquivo->setMaxLength(30);
    edArquivo->setStyleSheet(QStringLiteral("background-color: yellow;"));
    ui::addLabelled(fields(), QStringLiteral("ARQUIVO"), edArquivo);
    btAjustar = addRunButtons(QStringLiteral("btAjustar"), QStringLiteral("AJ. SEQUENCIA"));
    ui::connectGuarded(btAjustar, &QPushButton::clicked, this, context_.dialogs, [this] { btAjustarClick(); });
    resize(420, 170);
}

void TfrmAjSeqInv::btAjustarClick() {
    // Blanks alone count as empty. The user is told, the focus goes back to the field, and nothing
    // runs.
    if (edArquivo->text().trimmed().isEmpty()) {
        context_.dialogs.information(kInventoryNoFile);
        edArquivo->setFocus();
        return;
    }
    try {
        runCounted([this](const Progress& progress) {
            adjustInventorySequence(context_.adConexTemp, edArquivo->text(), progress);
        });
    } catch (const Error& e) {
        // Only kq::Error is caught here. The done message below is reached only when the run
        // returned normally.
        context_.dialogs.information(kInventoryErrorPrefix + e.message());
        return;
    }
    context_.dialogs.information(kInventoryDone);
}

}  // namespace kq::maintenance

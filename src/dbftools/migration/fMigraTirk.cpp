/*
 * Sets up the MIGRA TIRK window: one folder field and an ATUALIZAR button. The click is connected
 * guarded, so errors go to the dialogs. It opens the folder and updates the main DBF connection
 * from it.
 */
#include "dbftools/migration/fMigraTirk.h"

#include "dbftools/migration/TirkUpdate.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"
#include "ui/ToolContext.h"

#include <QLineEdit>
#include <QPushButton>

namespace kq::migration {

TfrmMigraTirk::TfrmMigraTirk(ui::ToolContext& context, QWidget* parent)
    : MigrationWindow(context, parent, QStringLiteral("MIGRA TIRK")) {
    edCamDBF = addField(QStringLiteral("edCamDBF"), QStringLiteral("CAMINHO DBF"));
    ui::connectGuarded(addButtons(QStringLiteral("ATUALIZAR")), &QPushButton::clicked, this, context_.dialogs,
                       [this] { Button1Click(); });
    resize(520, 140);
}

void TfrmMigraTirk::Button1Click() {
    runHeld([this] {
        const std::unique_ptr<sql::Connection> tirk = openFolder(tirk::kConnectionError);
        // When no connection comes back, the update and the done message are both skipped.
        if (!tirk) return;
        tirk::update(context_.adConexao, *tirk, events());
        context_.dialogs.information(tirk::kDone);
    });
}

}  // namespace kq::migration

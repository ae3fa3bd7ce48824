#include "dbftools/migration/fMigraHX.h"

#include "dbftools/migration/HxMigration.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"
#include "ui/ToolContext.h"

#include <QLineEdit>
#include <QPushButton>

namespace kq::migration {

TfrmMigraHX::TfrmMigraHX(ui::ToolContext& context, QWidget* parent)
    : MigrationWindow(context, parent, QStringLiteral("MIGRA HX")) {
    edCamDBF = addField(QStringLiteral("edCamDBF"), QStringLiteral("CAMINHO DBF"), QStringLiteral("C:\\KQ\\ESTOQUE\\"));
    edCamFDB = addField(QStringLiteral("edCamFDB"), QStringLiteral("CAMINHO FDB"));
    edServFDB = addField(QStringLiteral("edServFDB"), QStringLiteral("SERVIDOR FDB"), QStringLiteral("LOCALHOST"));
    ui::connectGuarded(addButtons(QStringLiteral("IMPORTAR DADOS")), &QPushButton::clicked, this, context_.dialogs,
                       [this] { Button1Click(); });
    resize(520, 230);
}

void TfrmMigraHX::Button1Click() {
    runHeld([this] {
        std::unique_ptr<sql::Connection> dbf;
        std::unique_ptr<sql::Connection> fdb;
        try {
            dbf = openDbfFolder(edCamDBF->text(), context_.settings);
            fdb = openFirebirdDatabase(edServFDB->text(), edCamFDB->text(), context_.settings);
        } catch (const ConnectionFailure& failure) {
            context_.dialogs.information(failure.message());
            return;
        }
        hx::migrate(*dbf, *fdb, events());
        context_.dialogs.information(kImportDone);
    });
}

}  // namespace kq::migration

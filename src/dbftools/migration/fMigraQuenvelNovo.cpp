/*
 * Sets up the MIGRA QUENVEL - NOVO window: database fields defaulting to a DBF folder and a
 * Firebird file, with quenvel::exportAll as their action.
 */
#include "dbftools/migration/fMigraQuenvelNovo.h"

#include "dbftools/migration/QuenvelExport.h"

namespace kq::migration {

TfrmMigraQuenvelNovo::TfrmMigraQuenvelNovo(ui::ToolContext& context, QWidget* parent)
    : MigrationWindow(context, parent, QStringLiteral("MIGRA QUENVEL - NOVO")) {
    addDatabaseFields(QStringLiteral("C:\\KQ\\ESTOQUE\\"), QStringLiteral("C:\\KQ\\SERVER\\BD\\BASE.FDB"), &quenvel::exportAll);
    resize(520, 230);
}

}  // namespace kq::migration

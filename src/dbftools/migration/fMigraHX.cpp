/*
 * Sets up the MIGRA HX window: its database fields with a default DBF folder and hx::migrate as
 * their action, then its size.
 */
#include "dbftools/migration/fMigraHX.h"

#include "dbftools/migration/HxMigration.h"

namespace kq::migration {

TfrmMigraHX::TfrmMigraHX(ui::ToolContext& context, QWidget* parent)
    : MigrationWindow(context, parent, QStringLiteral("MIGRA HX")) {
    addDatabaseFields(QStringLiteral("C:\\KQ\\ESTOQUE\\"), QString(), &hx::migrate);
    resize(520, 230);
}

}  // namespace kq::migration

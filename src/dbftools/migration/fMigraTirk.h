#pragma once

#include "dbftools/migration/MigrationWindow.h"

namespace kq::migration {

// "MIGRA TIRK": the products of a TIRK folder added to or updated in the suite's ITENS of the main window's
// DBF connection.
class TfrmMigraTirk : public MigrationWindow {
    Q_OBJECT
public:
    TfrmMigraTirk(ui::ToolContext& context, QWidget* parent = nullptr);

private:
    void Button1Click();  // "ATUALIZAR"
};

}  // namespace kq::migration

#pragma once

#include "dbftools/migration/MigrationWindow.h"

namespace kq::migration {

// "MIGRA HX": the suite's products, customers and suppliers replaced by those of an HX Firebird database.
class TfrmMigraHX : public MigrationWindow {
    Q_OBJECT
public:
    TfrmMigraHX(ui::ToolContext& context, QWidget* parent = nullptr);
};

}  // namespace kq::migration

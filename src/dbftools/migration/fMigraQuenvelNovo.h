#pragma once

#include "dbftools/migration/MigrationWindow.h"

namespace kq::migration {

// "MIGRA QUENVEL - NOVO": the suite's products and customers copied into a QUENVEL Firebird database.
class TfrmMigraQuenvelNovo : public MigrationWindow {
    Q_OBJECT
public:
    TfrmMigraQuenvelNovo(ui::ToolContext& context, QWidget* parent = nullptr);
};

}  // namespace kq::migration

#pragma once

#include "dbftools/migration/MigrationWindow.h"

namespace kq::migration {

// "MIGRA HX": the suite's products, customers and suppliers replaced by those of an HX Firebird database.
class TfrmMigraHX : public MigrationWindow {
    Q_OBJECT
public:
    TfrmMigraHX(ui::ToolContext& context, QWidget* parent = nullptr);

private:
    void Button1Click();  // "IMPORTAR DADOS"

    QLineEdit* edCamDBF = nullptr;
    QLineEdit* edCamFDB = nullptr;
    QLineEdit* edServFDB = nullptr;
};

}  // namespace kq::migration

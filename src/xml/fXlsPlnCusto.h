#pragma once

#include "xml/SheetImportWindow.h"

namespace kq::xml {

// The cost sheet of purchased products into the suite's PLNCUSTO table, each row with the next operation
// number.
class TfrmXlsPlnCusto : public SheetImportWindow {
    Q_OBJECT
public:
    TfrmXlsPlnCusto(kq::ui::ToolContext& context, QWidget* parent = nullptr);

private:
    void Button2Click() override;
};

}  // namespace kq::xml

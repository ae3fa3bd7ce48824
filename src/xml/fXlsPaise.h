#pragma once

#include "xml/SheetImportWindow.h"

namespace kq::xml {

// The countries sheet into the suite's PAISES table: column A the code, column B the name.
class TfrmXlsPaise : public SheetImportWindow {
    Q_OBJECT
public:
    TfrmXlsPaise(kq::ui::ToolContext& context, QWidget* parent = nullptr);

private:
    void Button2Click() override;
};

}  // namespace kq::xml

#pragma once

#include "maintenance/RunWindow.h"

namespace kq::maintenance {

// "REPROCESSA PRODUTOS": the product balances recomputed from the stock movements on the main DBF connection.
class TfrmReprocessaProd : public RunWindow {
    Q_OBJECT
public:
    TfrmReprocessaProd(ui::ToolContext& context, QWidget* parent = nullptr);

private:
    void btGerarClick();  // "REPROCESSAR"

    QPushButton* btGerar = nullptr;
};

}  // namespace kq::maintenance

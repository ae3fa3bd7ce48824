#pragma once

#include "maintenance/RunWindow.h"

class QLineEdit;

namespace kq::maintenance {

// "AJ. SEQUENCIA INVENTARIO": the inventory-book lines of "arq_inv" numbered after a table of the temporary
// DBF connection's folder, which the main window pointed at the ORBEL folder.
class TfrmAjSeqInv : public RunWindow {
    Q_OBJECT
public:
    TfrmAjSeqInv(ui::ToolContext& context, QWidget* parent = nullptr);

private:
    void btAjustarClick();  // "AJ. SEQUENCIA"

    QLineEdit* edArquivo = nullptr;
    QPushButton* btAjustar = nullptr;
};

}  // namespace kq::maintenance

#pragma once

#include "maintenance/RunWindow.h"

class QCheckBox;

namespace kq::ui {
class MaskedDateEdit;
}

namespace kq::maintenance {

// "GERADOR FILANCA NÃO GERADOS": the missing stock movements of the entry or of the exit invoices, from a
// date on or of every invoice, inserted on the main DBF connection.
class TfrmFilancaNaoGerado : public RunWindow {
    Q_OBJECT
public:
    TfrmFilancaNaoGerado(ui::ToolContext& context, QWidget* parent = nullptr);

private:
    void buildWidgets();
    void btGerarClick();   // "GERAR FILANCA"
    void btLimparClick();  // "LIMPAR"
    // The date from which items are examined; invalid when the field is empty. Throws kq::Error when the
    // field is only partly filled or holds no calendar date.
    QDate startDate() const;

    ui::MaskedDateEdit* edDtInicial = nullptr;
    QCheckBox* chEntrada = nullptr;
    QCheckBox* chSaida = nullptr;
    QPushButton* btGerar = nullptr;
    QPushButton* btLimpar = nullptr;
};

}  // namespace kq::maintenance

#pragma once

#include "maintenance/FolderEditor.h"

class QTableView;

namespace kq::maintenance {

class EntryItemsModel;

// "ALTERAÇÃO CFOP & CST ITENS NF ENTRADA": the CST and CFOP of the items of one entry invoice, edited in a grid.
class TfrmAltNFEntrada : public FolderEditor {
    Q_OBJECT
public:
    TfrmAltNFEntrada(ui::ToolContext& context, QWidget* parent = nullptr);
    ~TfrmAltNFEntrada() override;

private:
    void buildWidgets();
    void edNF_EntradaExit();
    void btRecarregarClick();  // "ATU. ITENS"
    void btGravarClick();
    void btGravaTabelaClick();  // "LIMPAR"
    // Forgets the invoice found last and empties the grid and the supplier fields.
    void forgetInvoice();

    QLineEdit* edNF_Entrada = nullptr;
    QLineEdit* edCodFornec = nullptr;
    QLineEdit* edNomeFornec = nullptr;
    QTableView* dbgItens = nullptr;
    EntryItemsModel* cdsItens = nullptr;
    QPushButton* btGravar = nullptr;
    QPushButton* btRecarregar = nullptr;
    QPushButton* btGravaTabela = nullptr;

    // The invoice found when the number was left: the grid shows its items and "GRAVAR" writes them back to
    // it, whatever the number field holds by then. Empty when none was found.
    QString invoice_;
};

}  // namespace kq::maintenance

#pragma once

#include "maintenance/FolderEditor.h"

namespace kq::maintenance {

// "CADASTRO DE PRODUTO COMPLEMENTAR": switches a product of "itens" active or inactive, or all of them at once.
class TfrmCadProdCompl : public FolderEditor {
    Q_OBJECT
public:
    TfrmCadProdCompl(ui::ToolContext& context, QWidget* parent = nullptr);
    ~TfrmCadProdCompl() override;

private:
    void buildWidgets();
    void edCodProdExit();
    void edAtivoProdExit();
    void btGravarClick();
    void btGravaTabelaClick();  // "LIMPAR"
    void setAllActive(bool active);  // "ATIVAR TODOS PRODUTOS", "DESATIVAR TODOS PRODUTOS"

    QLineEdit* edCodProd = nullptr;
    QLineEdit* edDescProd = nullptr;
    QLineEdit* edAtivoProd = nullptr;
    QPushButton* btDesativaProd = nullptr;
    QPushButton* btAtivaProd = nullptr;
    QPushButton* btGravar = nullptr;
    QPushButton* btGravaTabela = nullptr;
};

}  // namespace kq::maintenance

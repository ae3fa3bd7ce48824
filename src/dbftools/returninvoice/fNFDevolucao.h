#pragma once

#include "dbf/FolderConnection.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kq::ui {
struct ToolContext;
}

namespace kq::returninvoice {

// "NF. ENTRADA -> NF. SAIDA": an entry invoice of the DBF tables turned into a new outgoing invoice that
// returns its goods to the supplier. The window works on a DBF connection of its own, made again from the
// folder in "DADOS CONEXÃO" by every event that reads the tables.
class TfrmNFDevolucao : public QDialog {
    Q_OBJECT
public:
    TfrmNFDevolucao(ui::ToolContext& context, QWidget* parent = nullptr);
    ~TfrmNFDevolucao() override;

private:
    void buildWidgets();
    bool fConectaBanco();
    void edNF_EntradaExit();
    void edcodPgtoExit();
    void spImportarClick();
    void spLimpaLancClick();
    void pSalvaNF();
    static void refocus(QLineEdit* field);

    ui::ToolContext& context_;
    dbf::FolderConnection adConexao;
    QString vNota;
    QString vCGC;
    QString tpPagto;

    QLineEdit* edNF_Entrada = nullptr;
    QLineEdit* edCodFornec = nullptr;
    QLineEdit* edNomeFornec = nullptr;
    QLineEdit* edcodPgto = nullptr;
    QLineEdit* edDescPgto = nullptr;
    QLineEdit* edCFOP = nullptr;
    QLineEdit* edModelo = nullptr;
    QLineEdit* edDadosConex = nullptr;
    QPushButton* spImportar = nullptr;
    QPushButton* spLimpaLanc = nullptr;
    QPushButton* spFechar = nullptr;
};

}  // namespace kq::returninvoice

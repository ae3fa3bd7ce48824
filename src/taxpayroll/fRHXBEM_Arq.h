#pragma once

#include "dbf/FolderConnection.h"
#include "taxpayroll/BemRow.h"

#include <QDialog>
#include <QList>
#include <optional>

class QGridLayout;
class QLineEdit;
class QPushButton;
class QTableView;
class QVBoxLayout;

namespace kq::ui {
struct ToolContext;
}

namespace kq::taxpayroll {

class BemGridModel;

// The emergency-benefit employer file: a company's active employees imported from the payroll program's
// tables into the working table "bem_lancamentos", completed and selected one by one in the entry panel, and
// the selected ones written to LAYOUT_BEM.CSV in the program's folder. Its three DBF connections are its own.
class TfrmRHXBEM_Arq : public QDialog {
    Q_OBJECT
public:
    TfrmRHXBEM_Arq(kq::ui::ToolContext& context, QWidget* parent = nullptr);
    ~TfrmRHXBEM_Arq() override;

    // An entry field of the panel: its control, caption, length, whether a complete row needs it, the column.
    struct EntryField {
        const char* name;
        const char* caption;
        int maxLength;  // 0: a date
        bool required;
        QString bem::BemRow::*text;
        QDate bem::BemRow::*date;
    };
    // In table order.
    static const QList<EntryField>& entryFields();

private:
    // fRHXBEM_ArqWidgets.cpp
    void buildWidgets();
    QWidget* buildCompanyStrip();
    QWidget* buildGrid();
    QWidget* buildEntryPanel();
    void buildButtons(QVBoxLayout* column);

    void FormCreate();
    void edEmpresaExit();
    void edCamDBFExit();
    void pConexaoEmp();
    void btImportarClick();
    void dbgLancamentosDblClick();
    void btSelecaoClick();
    void btConfirmarClick();
    void pLimpaCampos();
    void btGerarClick();
    void reloadGrid();
    QString programFolder() const;

    kq::ui::ToolContext& context_;
    dbf::FolderConnection working_;    // the program's folder: bem_lancamentos
    dbf::FolderConnection companies_;  // C:\kq\rhx\TAB: fptabemp
    dbf::FolderConnection company_;    // edCamDBF: fpfuc001, fpfuc002, fpfucsal
    std::optional<QString> registration_;  // the company's cgc, once its code was looked up
    int rememberedCode_ = 0;

    QLineEdit* edEmpresa = nullptr;
    QLineEdit* edCamDBF = nullptr;
    QTableView* dbgLancamentos = nullptr;
    BemGridModel* model_ = nullptr;
    QWidget* pnlDados = nullptr;
    QList<QLineEdit*> entries_;  // in the order of the entry fields
    QPushButton* btSelecao = nullptr;
    QPushButton* btConfirmar = nullptr;
    QPushButton* btLimpar = nullptr;
    QPushButton* btImportar = nullptr;
    QPushButton* btGerar = nullptr;
    QPushButton* btClose = nullptr;
};

}  // namespace kq::taxpayroll

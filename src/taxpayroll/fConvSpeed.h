/*
 * Declares the SPED adjustment dialog. It holds the widget pointers that buildWidgets creates, the
 * click handlers wired in the constructor, and a borrowed tool context that provides dialogs,
 * settings and event pumping. Each widget pointer is null until buildWidgets runs in the
 * constructor.
 */
#pragma once

#include "ui/ProgressRow.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class QWidget;

namespace kq::ui {
class MaskedDateEdit;
struct ToolContext;
}  // namespace kq::ui

namespace kq::taxpayroll {

struct SpedComplement;

// The SPED adjustment: an EFD-Contribuições file generated from an EFD ICMS/IPI file with the complementary
// data kept in the settings file, the validator's findings in "Lista de erros"; and two corrected copies of
// an EFD ICMS/IPI file written to C:\KQ\SPEED.TXT.
class TfrmConvSpeed : public QDialog {
    Q_OBJECT
public:
    // context is held by reference, so it must outlive the dialog.
    TfrmConvSpeed(kq::ui::ToolContext& context, QWidget* parent = nullptr);
    ~TfrmConvSpeed() override;

private:
    // fConvSpeedWidgets.cpp
    void buildWidgets();
    QWidget* buildSelectionStrip();
    QWidget* buildGenerationPage();
    QWidget* buildComplementPage();
    QGroupBox* buildAccountantGroup(QWidget* parent);
    void buildButtons(QVBoxLayout* column);

    // Called once from the constructor, after the connections are made.
    void FormCreate();
    void btGerarClick();
    void btDadosCompClick();
    void btCarregaComplementoClick();
    void btGravaDComplementoClick();
    void btZeraBaseCalcClick();
    void btEliminaC195Click();
    void pCarregaMemo(const QString& path);
    void showGenerationPage();
    SpedComplement typedComplement() const;
    void showComplement(const SpedComplement& data);
    QString programFolder() const;
    // Copy is any callable taking the source path and the target path.
    template <typename Copy>
    void copyOperation(Copy copy);

    // Borrowed, not owned; used for the message and file dialogs, the settings and pump.
    kq::ui::ToolContext& context_;

    QLineEdit* edtFile = nullptr;
    QComboBox* cbVersao = nullptr;
    kq::ui::MaskedDateEdit* DtRefIni = nullptr;
    kq::ui::MaskedDateEdit* DtRefFim = nullptr;
    QComboBox* cbTipoArq = nullptr;
    QComboBox* cbPerfil = nullptr;
    QCheckBox* cbConcomitante = nullptr;
    QTabWidget* pcPaginas = nullptr;
    QPlainTextEdit* memoError = nullptr;
    QPlainTextEdit* memoTXT = nullptr;

    // Fields of the complementary page, read by typedComplement and written by showComplement.
    QLineEdit* edSuframa = nullptr;
    QLineEdit* edRecAnterior = nullptr;
    QComboBox* cbSituacao = nullptr;
    QComboBox* cbIncidTrib = nullptr;
    QComboBox* cbIND_APRO_CRED = nullptr;
    QComboBox* cbCodTipoCTA = nullptr;
    QLineEdit *edContNome = nullptr, *edContCPF = nullptr, *edContCRT = nullptr, *edCOntCNPJ = nullptr,
              *edContCEP = nullptr, *edContEndereco = nullptr, *edContNumero = nullptr, *edContCompl = nullptr,
              *edContBairro = nullptr, *edContFone = nullptr, *edContEmail = nullptr, *edContCodMun = nullptr;
    QComboBox* cbIndEscri = nullptr;
    QLineEdit* edCtaC175 = nullptr;

    QPushButton* btGerar = nullptr;
    QPushButton* btDadosComp = nullptr;
    QPushButton* btCarregaComplemento = nullptr;
    QPushButton* btGravaDComplemento = nullptr;
    QPushButton* btZeraBaseCalc = nullptr;
    QPushButton* btEliminaC195 = nullptr;
    QPushButton* btClose = nullptr;
    // Replaced in buildWidgets by a row placed in the main column; btGerarClick starts, steps and
    // hides it.
    kq::ui::ProgressRow progress_;
};

}  // namespace kq::taxpayroll

#pragma once

#include "dfe/MdfeSend.h"
#include "dfe/MdfeTrip.h"
#include "fiscal/DfeWindowCore.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace kq::ui {
struct ToolContext;
}

namespace kq::fiscal {

// The MDF-e manifest window: the web-service settings on the left, the trip entry on the right. It builds,
// sends and prints the manifest of a trip and closes an authorised one.
class TfrmManMDFE : public QDialog {
    Q_OBJECT
public:
    TfrmManMDFE(ui::ToolContext& context, QWidget* parent = nullptr);
    ~TfrmManMDFE() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildTripEntry();
    QLineEdit* edit(const char* objectName) const;
    // Enter in edChaveNFe: the key goes into the key grid with the city typed, unless it is there already.
    void edChaveNFeKeyPress();
    void showKeys();
    dfe::MdfeTripEntry tripEntry() const;
    // "CRIAR E ENVIAR": builds, signs, validates and sends the manifest; an authorised one is kept, printed and
    // written as PDF.
    void btnCriarEnviarClick();
    void printDamdfe(const dfe::MdfeSubmission& sent);
    // "ENCERRAR MANIFESTO": the closing event of an authorised manifest file.
    void btEncManifestoClick();
    void appendResult(const QStringList& lines);

    ui::ToolContext& context_;
    DfeWindowCore core_;
    dfe::MdfeKeyTable keys_;  // cdsChaves and cdsCidades, for as long as the window is open
    QComboBox* cbCarroceria = nullptr;
    QTableWidget* dbgChaves = nullptr;
    QPlainTextEdit* mmRetorno = nullptr;
    QPushButton* btnCriarEnviar = nullptr;
    QPushButton* btEncManifesto = nullptr;
    QPushButton* Button1 = nullptr;
};

}  // namespace kq::fiscal

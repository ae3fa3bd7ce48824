#pragma once

#include "dbftools/protocol/NfeProtocol.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kq::ui {
struct ToolContext;
}

namespace kq::dbftools {

struct ScanOutcome;

// "CORRIGIR PROTOCOLO NFE (DBF)": the authorisation protocols of issued invoices, taken from their authorised
// NF-e files, stored in ARQ_SAI of the main DBF connection; and the check of a period for invoices with more
// than one authorised file, or none.
class TfrmCorProtoNFeDBF : public QDialog {
    Q_OBJECT
public:
    TfrmCorProtoNFeDBF(ui::ToolContext& context, QWidget* parent = nullptr);

private:
    void buildFields();
    void buildButtons();
    // Reads one NF-e file into the fields; "Arquivo NFe Inválido" when it cannot.
    void pLeituraXML(const QString& Arquivo);
    void pCampoProto();
    void btGravarClick();
    void btImpXMLClick();
    void btProtoVaziosClick();
    void btVerifNfDuplicadaClick();
    // Runs a scan with the progress panel over the buttons, then shows its closing message.
    void runScan(const std::function<ScanOutcome()>& scan);
    void showProgress(const QString& text);

    ui::ToolContext& context_;
    std::optional<NfeProtocol> shown_;  // the protocol of the last file read

    QLineEdit* edNumNF = nullptr;
    QLineEdit* edProtocolo = nullptr;
    QLineEdit* edChave = nullptr;
    QLineEdit* edDigVerificador = nullptr;
    QLineEdit* edDataHora = nullptr;
    QLineEdit* edProto = nullptr;
    QLineEdit* edStatusNF = nullptr;
    QLineEdit* edDtInicial = nullptr;
    QLineEdit* edDtFinal = nullptr;
    QLineEdit* edDirXML = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QWidget* buttonArea_ = nullptr;
    QLabel* pnlProcesso = nullptr;
    QPushButton* btImpXML = nullptr;
    QPushButton* btGravar = nullptr;
    QPushButton* btFechar = nullptr;
    QPushButton* btProtoVazios = nullptr;
    QPushButton* btVerifNfDuplicada = nullptr;
};

}  // namespace kq::dbftools

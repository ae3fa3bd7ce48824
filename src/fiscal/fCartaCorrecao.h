#pragma once

#include "dfe/EventSend.h"
#include "dfe/NfeDocument.h"
#include "fiscal/DfeWindowCore.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kq::ui {
struct ToolContext;
class UpperTextEdit;
}  // namespace kq::ui

namespace kq::fiscal {

// The NF-e correction letter window: the web-service settings on the left with the status query, the
// event entry and the response pages on the right.
class TfrmCartaCorrecao : public QDialog {
    Q_OBJECT
public:
    TfrmCartaCorrecao(ui::ToolContext& context, QWidget* parent = nullptr);
    ~TfrmCartaCorrecao() override;

private:
    QWidget* buildEventPage();
    QTabWidget* buildResponsePages();
    // "CONSULTA STATUS": the status of the NF-e web services of the settings' state.
    void Button1Click();
    // "ENVIAR CORREÇÃO": builds, signs and sends the correction letter; on 135 prints it, writes its PDF and
    // clears the key and the text.
    void Button2Click();
    // The registered correction letter written as PDF into the PDF folder, then shown in the preview.
    void printCorrectionLetter(const dfe::EventSubmission& sent);
    // "LOCALIZAR XML": loads an NF-e and takes the key of its authorisation protocol.
    void Button3Click();
    // The issuer of the NF-e loaded with "LOCALIZAR XML"; empty when none is.
    QString firstIssuerName() const;

    ui::ToolContext& context_;
    DfeWindowCore core_;
    QPushButton* Button1;
    QTabWidget* pgcEvento = nullptr;
    QLineEdit* txtIdEv = nullptr;
    QLineEdit* txtNfe = nullptr;
    ui::UpperTextEdit* mmMsg = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QTabWidget* pgRespostas = nullptr;
    dfe::NfeFile loaded_;  // the NF-e picked last, until the next pick
};

}  // namespace kq::fiscal

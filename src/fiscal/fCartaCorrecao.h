#pragma once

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
    // The issuer of the first NF-e the component holds; the component loads none yet.
    QString firstIssuerName() const { return {}; }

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
};

}  // namespace kq::fiscal

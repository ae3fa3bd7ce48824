#pragma once

#include "dfe/DfeComponent.h"
#include "fiscal/fStatusDfe.h"

#include <QDialog>
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace kq::ui {
struct ToolContext;
class UpperTextEdit;
}  // namespace kq::ui

namespace kq::fiscal {

class DfeResponses;
class TDfeSettingsPanel;

// The NF-e correction letter window: the web-service settings on the left with the status query, the
// event entry and the response pages on the right.
class TfrmCartaCorrecao : public QDialog {
    Q_OBJECT
public:
    TfrmCartaCorrecao(ui::ToolContext& context, QWidget* parent = nullptr);
    ~TfrmCartaCorrecao() override;

    // "CONSULTA STATUS": the status of the NF-e web services of the settings' state.
    void Button1Click();

    TDfeSettingsPanel& settingsPanel() const { return *panel_; }
    dfe::DfeComponent& component() { return component_; }
    StatusProgress& progress() { return progress_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildEventPage();
    QTabWidget* buildResponsePages();
    // The issuer of the first NF-e the component holds; the component loads none yet.
    QString firstIssuerName() const { return {}; }

    ui::ToolContext& context_;
    dfe::DfeComponent component_{dfe::DfeModel::NFe};
    StatusProgress progress_;
    std::unique_ptr<DfeResponses> responses_;
    TDfeSettingsPanel* panel_;
    QPushButton* Button1;
    QTabWidget* pgcEvento;
    QLineEdit* txtIdEv;
    QLineEdit* txtNfe;
    ui::UpperTextEdit* mmMsg;
    QPushButton* Button2;
    QPushButton* Button3;
    QTabWidget* pgRespostas;
    bool centred_ = false;
};

}  // namespace kq::fiscal

#pragma once

#include "dfe/DfeComponent.h"
#include "fiscal/fStatusDfe.h"

#include <QDialog>
#include <memory>

class QLineEdit;
class QPushButton;

namespace kq::ui {
struct ToolContext;
}

namespace kq::fiscal {

class DfeResponses;
class TDfeSettingsPanel;

// The CT-e window of the event declaring a transport service rendered in disagreement: borderless, the
// web-service settings on the left, the event entry with the status query and the stacked responses on
// the right.
class TfrmManCTe : public QDialog {
    Q_OBJECT
public:
    TfrmManCTe(ui::ToolContext& context, QWidget* parent = nullptr);
    ~TfrmManCTe() override;

    // "STATUS CTe": the status of the CT-e web services of the settings' state.
    void btStatusClick();

    TDfeSettingsPanel& settingsPanel() const { return *panel_; }
    dfe::DfeComponent& component() { return component_; }
    StatusProgress& progress() { return progress_; }

private:
    QWidget* buildEntry();
    QWidget* buildResponses();
    // The issuer of the CT-e the component holds; the component loads none yet.
    QString firstIssuerName() const { return {}; }

    ui::ToolContext& context_;
    dfe::DfeComponent component_{dfe::DfeModel::CTe};
    StatusProgress progress_;
    std::unique_ptr<DfeResponses> responses_;
    TDfeSettingsPanel* panel_;
    QLineEdit* MaskEdit1;
    QLineEdit* MaskEdit2;
    QLineEdit* MaskEdit3;
    QLineEdit* MaskEdit4;
    QPushButton* btGerar;
    QPushButton* btStatus;
    QPushButton* btClose;
};

}  // namespace kq::fiscal

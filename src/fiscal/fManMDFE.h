#pragma once

#include "dfe/DfeComponent.h"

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

class TDfeSettingsPanel;

// The MDF-e manifest window: the web-service settings on the left, the trip entry on the right.
class TfrmManMDFE : public QDialog {
    Q_OBJECT
public:
    TfrmManMDFE(ui::ToolContext& context, QWidget* parent = nullptr);
    ~TfrmManMDFE() override;

    TDfeSettingsPanel& settingsPanel() const { return *panel_; }
    dfe::DfeComponent& component() { return component_; }

private:
    QWidget* buildTripEntry();

    ui::ToolContext& context_;
    dfe::DfeComponent component_{dfe::DfeModel::MDFe};
    TDfeSettingsPanel* panel_;
    QComboBox* cbCarroceria = nullptr;
    QTableWidget* dbgChaves = nullptr;
    QPlainTextEdit* mmRetorno = nullptr;
    QPushButton* btnCriarEnviar = nullptr;
    QPushButton* btEncManifesto = nullptr;
    QPushButton* Button1 = nullptr;
};

}  // namespace kq::fiscal

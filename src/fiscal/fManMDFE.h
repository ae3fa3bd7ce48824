#pragma once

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

// The MDF-e manifest window: the web-service settings on the left, the trip entry on the right.
class TfrmManMDFE : public QDialog {
    Q_OBJECT
public:
    TfrmManMDFE(ui::ToolContext& context, QWidget* parent = nullptr);
    ~TfrmManMDFE() override;

private:
    QWidget* buildTripEntry();

    ui::ToolContext& context_;
    DfeWindowCore core_;
    QComboBox* cbCarroceria = nullptr;
    QTableWidget* dbgChaves = nullptr;
    QPlainTextEdit* mmRetorno = nullptr;
    QPushButton* btnCriarEnviar = nullptr;
    QPushButton* btEncManifesto = nullptr;
    QPushButton* Button1 = nullptr;
};

}  // namespace kq::fiscal

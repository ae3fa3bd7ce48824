#pragma once

#include "fiscal/DfeWindowCore.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kq::ui {
struct ToolContext;
}

namespace kq::fiscal {

// The CT-e window of the event declaring a transport service rendered in disagreement: borderless, the
// web-service settings on the left, the event entry with the status query and the stacked responses on
// the right.
class TfrmManCTe : public QDialog {
    Q_OBJECT
public:
    TfrmManCTe(ui::ToolContext& context, QWidget* parent = nullptr);
    ~TfrmManCTe() override;

private:
    QWidget* buildEntry();
    QWidget* buildResponses();
    // "STATUS CTe": the status of the CT-e web services of the settings' state.
    void btStatusClick();
    // The issuer of the CT-e the component holds; the component loads none yet.
    QString firstIssuerName() const { return {}; }

    ui::ToolContext& context_;
    DfeWindowCore core_;
    QLineEdit* MaskEdit1 = nullptr;
    QLineEdit* MaskEdit2 = nullptr;
    QLineEdit* MaskEdit3 = nullptr;
    QLineEdit* MaskEdit4 = nullptr;
    QPushButton* btGerar = nullptr;
    QPushButton* btStatus = nullptr;
    QPushButton* btClose = nullptr;
};

}  // namespace kq::fiscal

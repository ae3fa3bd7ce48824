#pragma once

#include "ui/ProgressRow.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kq::ui {
struct ToolContext;
}

namespace kq::xml {

// The XML unification window: every ".XML" file of a folder tree copied into one folder; what could not be
// copied, was renamed or skipped is said at the end and kept in the window's result field.
class TfrmUnificXml : public QDialog {
    Q_OBJECT
public:
    TfrmUnificXml(kq::ui::ToolContext& context, QWidget* parent = nullptr);
    ~TfrmUnificXml() override;

private:
    void buildWidgets();
    void btGerarClick();  // "IMPORTAR"

    kq::ui::ToolContext& context_;

    QLineEdit* edCamDestino = nullptr;
    QLineEdit* edDirXML = nullptr;
    QPushButton* btGerar = nullptr;
    QPushButton* btClose = nullptr;
    QPlainTextEdit* mmResultado = nullptr;
    kq::ui::ProgressRow progress_;
};

}  // namespace kq::xml

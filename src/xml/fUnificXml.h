#pragma once

#include "xml/fXmlToolLayout.h"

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

    // The run (button "IMPORTAR"), public so that window tests can drive it as a click would.
    void btGerarClick();

public Q_SLOTS:
    void reject() override;  // no closing while a run goes on

private:
    void buildWidgets();

    kq::ui::ToolContext& context_;
    bool running_ = false;

    QLineEdit* edCamDestino = nullptr;
    QLineEdit* edDirXML = nullptr;
    QPushButton* btGerar = nullptr;
    QPushButton* btClose = nullptr;
    QPlainTextEdit* mmResultado = nullptr;
    layout::Progress progress_;
};

}  // namespace kq::xml

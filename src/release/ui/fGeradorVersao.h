#pragma once

#include <QDialog>

class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace kq::ui {
struct ToolContext;
}

namespace kq::release {

// The version generator: one button per module builds its package, shows the record for review and sends
// both to the vendor's FTP server, logging each step. One run at a time: the module buttons and "FINALIZAR
// TELA" are disabled meanwhile, and the window cannot be closed.
class TfrmGeradorVersao : public QDialog {
    Q_OBJECT

public:
    TfrmGeradorVersao(kq::ui::ToolContext& context, QWidget* parent = nullptr);

private:
    enum class State { Idle, Running };

    void buildWidgets();
    // Runs the module's steps: its button's handler.
    void processaVersao(const QString& moduleCode);
    void addLog(const QString& line);
    bool confirmCopies(const QStringList& copies);

    kq::ui::ToolContext& context_;
    State state_ = State::Idle;

    QWidget* pnlModulos = nullptr;  // the grid of module buttons, disabled as one during a run
    QPlainTextEdit* mmLog = nullptr;
    QProgressBar* prgEnvio = nullptr;
    QPushButton* btFinalizar = nullptr;
};

}  // namespace kq::release

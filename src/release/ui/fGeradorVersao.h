#pragma once

#include <QDialog>
#include <QList>

class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace kq::ui {
struct ToolContext;
}

namespace kq::release {

struct ReleaseModule;

// The version generator: one button per module builds its package, shows the record for review and sends
// both to the vendor's FTP server, logging each step. One run at a time: the buttons are disabled meanwhile.
class TfrmGeradorVersao : public QDialog {
    Q_OBJECT

public:
    TfrmGeradorVersao(kq::ui::ToolContext& context, QWidget* parent = nullptr);

    // Runs the module's steps as its button does.
    void processaVersao(const QString& moduleCode);

    QPlainTextEdit* mmLog = nullptr;
    QProgressBar* prgEnvio = nullptr;
    QList<QPushButton*> moduleButtons;
    QString sistema;  // the module of the run in progress, upper case

private:
    void addLog(const QString& line);
    bool confirmCopies(const QStringList& copies);
    void setRunning(bool running);

    kq::ui::ToolContext& context_;
};

}  // namespace kq::release

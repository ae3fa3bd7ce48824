#pragma once

#include "dfe/WsStatus.h"
#include "fiscal/StatusTexts.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace kq::ui {
struct ToolContext;
}

namespace kq::fiscal {

// The small borderless progress window of the fiscal windows: a title strip over the status line that
// tells what the web-service layer is doing.
class DfeStatusWindow : public QWidget {
    Q_OBJECT
public:
    // `owner` is the fiscal window; the progress window is centred on the window that opened it (the main
    // window), or on `owner` itself when it has none, and is freed with `owner`.
    DfeStatusWindow(const QString& caption, const QString& title, StatusTextSet texts, QWidget* owner);

    // Shows the status's text in front of the owner; hides the window for Idle.
    void showStatus(dfe::WsStatus status);

    QString title() const;
    QString statusLine() const;

private:
    void centreOnMainWindow();

    StatusTextSet texts_;
    QLabel* lblTitulo;
    QLabel* lblStatus;
};

// Reacts to the status changes of a fiscal window's component: the progress window is created on the
// first status that shows it and then reused; after every change the pending window messages are
// processed, so it repaints while the request runs.
class StatusProgress {
public:
    StatusProgress(StatusTextSet texts, ui::ToolContext& context, QWidget* owner);

    void onStatus(dfe::WsStatus status);
    // Nothing until the first status that shows the window.
    DfeStatusWindow* window() const { return window_; }

private:
    StatusTextSet texts_;
    ui::ToolContext& context_;
    QWidget* owner_;
    QPointer<DfeStatusWindow> window_;
};

}  // namespace kq::fiscal

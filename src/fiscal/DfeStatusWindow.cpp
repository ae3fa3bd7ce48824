/*
 * Shows the small borderless progress window of the fiscal windows and drives it from the
 * component's status changes. DfeStatusWindow stacks a title strip over a status line, and
 * showStatus turns each status into text through statusText, hiding the window when that gives
 * none. StatusProgress is what the component's status handler calls: it creates the CT-e or NF-e
 * form on the first status that is not Idle, reuses it through a QPointer, and pumps pending
 * events after each change.
 */
#include "fiscal/DfeStatusWindow.h"

#include "fiscal/fStatusCTe.h"
#include "fiscal/fStatusNFe.h"
#include "ui/Controls.h"
#include "ui/ToolContext.h"
#include "ui/WindowFrame.h"
#include "ui/WorkWait.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kq::fiscal {

namespace {

QLabel* strip(const QString& objectName, const QString& style, QWidget* parent) {
    auto* label = ui::named(new QLabel(parent), objectName);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    label->setStyleSheet(style);
    label->setMinimumHeight(28);
    return label;
}

}  // namespace

// As a Qt::Tool child of owner, the window stays with the owner's window and is destroyed with it.
DfeStatusWindow::DfeStatusWindow(const QString& caption, const QString& title, StatusTextSet texts, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), texts_(texts),
      lblTitulo(strip(QStringLiteral("lblTitulo"),
                      QStringLiteral("QLabel { background: silver; color: white; font-weight: bold; }"), this)),
      lblStatus(strip(QStringLiteral("lblStatus"), QStringLiteral("QLabel { background: gray; }"), this)) {
    setWindowTitle(caption);
    lblTitulo->setText(title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(lblTitulo);
    layout->addWidget(lblStatus);
    setFixedSize(340, 64);
}

QString DfeStatusWindow::title() const { return lblTitulo->text(); }
QString DfeStatusWindow::statusLine() const { return lblStatus->text(); }

void DfeStatusWindow::centreOnMainWindow() {
    const QWidget* owner = parentWidget();
    // The owner's top-level window's parent identifies the window that opened it. Without that
    // parent, the owner's own window is used, and with no owner at all there is nothing to centre
    // on.
    const QWidget* mainWindow = owner && owner->window()->parentWidget() ? owner->window()->parentWidget()->window()
                                : owner                                  ? owner->window()
                                                                         : nullptr;
    ui::centreOver(*this, mainWindow);
}

void DfeStatusWindow::showStatus(dfe::WsStatus status) {
    const std::optional<QString> text = statusText(status, texts_);
    // Statuses with no text, such as Idle, hide the window rather than leave stale text on it.
    if (!text) {
        hide();
        return;
    }
    lblStatus->setText(*text);
    centreOnMainWindow();
    show();
    raise();
}

StatusProgress::StatusProgress(StatusTextSet texts, ui::ToolContext& context, QWidget* owner)
    : texts_(texts), context_(context), owner_(owner) {}

void StatusProgress::onStatus(dfe::WsStatus status) {
    // A request waited for on a thread of its own reports from there; the window is shown and painted on
    // the user-interface thread before the request goes on.
    ui::callOnUiThread(owner_, [this, status] {
        // No window is created for an Idle status. Because window_ is a QPointer, it becomes null
        // if the owner destroys the form, and the next status that is not Idle then creates a new
        // one.
        if (!window_ && status != dfe::WsStatus::Idle) {
            if (texts_ == StatusTextSet::CTe)
                window_ = new TfrmStatusCTe(owner_);
            else
                window_ = new TfrmStatusNFe(owner_);
        }
        if (window_) window_->showStatus(status);
        // The pump runs after every status, even one that created no window.
        context_.pump();
    });
}

}  // namespace kq::fiscal

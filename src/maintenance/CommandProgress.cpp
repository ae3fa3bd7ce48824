/*
 * Shows a modal progress dialog while a main-window command runs. hook() gives the command a
 * Progress callback that moves the bar and pumps events through the ToolContext; the callback
 * captures this, so it must not outlive the object.
 */
#include "maintenance/CommandProgress.h"

#include "ui/ToolContext.h"

#include <QProgressDialog>

namespace kq::maintenance {

CommandProgress::CommandProgress(QWidget* owner, const ui::ToolContext& context, const QString& title)
    : context_(context), window_(std::make_unique<QProgressDialog>(owner)) {
    window_->setObjectName(QStringLiteral("pbComando"));
    window_->setWindowTitle(title);
    window_->setCancelButton(nullptr);
    window_->setWindowModality(Qt::WindowModal);
    window_->setMinimumDuration(0);
    // With auto close and auto reset off, reaching the maximum leaves the dialog shown until this
    // object is destroyed.
    window_->setAutoClose(false);
    window_->setAutoReset(false);
}

CommandProgress::~CommandProgress() = default;

Progress CommandProgress::hook() {
    return [this](int done, int total) {
        // qMax keeps the maximum at least 1, so a run with a total of zero still has a valid
        // range.
        window_->setMaximum(qMax(total, 1));
        window_->setValue(done);
        window_->setLabelText(QStringLiteral("%1 / %2").arg(done).arg(total));
        // Shown on the first step instead of after the dialog's delay.
        if (done == 0) window_->show();
        context_.pump();
    };
}

}  // namespace kq::maintenance

#pragma once

#include "maintenance/RunCounts.h"

#include <memory>

class QProgressDialog;
class QWidget;

namespace kq::ui {
struct ToolContext;
}

namespace kq::maintenance {

// The progress of a command that runs in the main window: a small window over `owner` with a bar and the
// count ("37 / 120"), shown from the first step, the main window kept painted; gone with this object.
class CommandProgress {
public:
    CommandProgress(QWidget* owner, const ui::ToolContext& context, const QString& title);
    ~CommandProgress();
    CommandProgress(const CommandProgress&) = delete;
    CommandProgress& operator=(const CommandProgress&) = delete;

    Progress hook();

private:
    const ui::ToolContext& context_;
    std::unique_ptr<QProgressDialog> window_;
};

}  // namespace kq::maintenance

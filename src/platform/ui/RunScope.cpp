/*
 * Disables a run's controls and blocks the closing of its window for the lifetime of a RunScope,
 * and the destructor puts both back. A dynamic property on the window marks it as held, which
 * holds() reads. Each scope records whether an outer scope already held the window, so nested
 * scopes leave the mark as they found it.
 */
#include "ui/RunScope.h"

#include <QEvent>
#include <QKeyEvent>
#include <QVariant>

namespace kq::ui {
namespace {

constexpr const char* kRunningProperty = "kqRunScope";

// Refuses the close requests a window receives: the close event of its close box and of close(), and the
// Esc key that a dialog turns into reject().
class CloseBlocker : public QObject {
public:
    using QObject::QObject;

protected:
    // Ignoring the close event and answering true stops both the close box and close(). An Esc
    // press reaching the window is swallowed before a dialog's key handling can turn it into
    // reject().
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

RunScope::RunScope(QWidget& window, std::initializer_list<QWidget*> controls)
    : window_(&window), focus_(window.focusWidget()), closeBlocker_(new CloseBlocker(&window)) {
    for (QWidget* control : controls) {
        // WA_ForceDisabled is set by an explicit setEnabled(false), so a control the program had
        // already disabled stays disabled when the scope ends.
        controls_.append({control, !control->testAttribute(Qt::WA_ForceDisabled)});
        control->setEnabled(false);
    }
    window.installEventFilter(closeBlocker_);
    wasHeld_ = holds(window);
    window.setProperty(kRunningProperty, true);
}

RunScope::~RunScope() {
    for (const Control& control : controls_)
        if (control.widget) control.widget->setEnabled(control.wasEnabled);
    if (focus_ && focus_->isEnabled()) focus_->setFocus();
    if (window_) {
        // An invalid QVariant removes the property, unless an outer scope still holds the window.
        window_->setProperty(kRunningProperty, wasHeld_ ? QVariant(true) : QVariant());
        // The blocker is a child of the window, so a destroyed window took it along; it is deleted
        // here only while the window still lives.
        delete closeBlocker_;
    }
}

bool RunScope::holds(const QWidget& window) { return window.property(kRunningProperty).toBool(); }

}  // namespace kq::ui

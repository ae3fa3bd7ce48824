#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <initializer_list>

namespace kq::ui {

// A window busy with a run that repaints it between its steps. For as long as the scope lives the run's
// controls are disabled, so a click during a repaint cannot start a second run inside the first, and the
// window cannot be closed: neither its close box, nor Esc, nor close() end it under the run. Both come back as
// they were when the scope ends, however the run ends, and so does the focus; a control the run freed is left
// alone.
class RunScope {
public:
    RunScope(QWidget& window, std::initializer_list<QWidget*> controls);
    ~RunScope();
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

    // Whether a run holds `window` now.
    static bool holds(const QWidget& window);

private:
    struct Control {
        QPointer<QWidget> widget;
        bool wasEnabled;
    };
    QPointer<QWidget> window_;
    QPointer<QWidget> focus_;
    QList<Control> controls_;
    QObject* closeBlocker_;
    bool wasHeld_ = false;
};

}  // namespace kq::ui

/*
 * Catches any exception escaping an event's delivery and reports it in the error dialogs, or on
 * stderr before any are set; the event then counts as unhandled.
 */
#include "ui/Application.h"

#include "ui/Dialogs.h"
#include "ui/Guarded.h"

#include <cstdio>

namespace kq::ui {

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const QString text = errorText(std::current_exception());
        if (dialogs_)
            dialogs_->error(text);
        else
            std::fprintf(stderr, "%s\n", qUtf8Printable(text));
        return false;
    }
}

}  // namespace kq::ui

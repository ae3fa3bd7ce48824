/*
 * Installs an application-wide key filter that turns a plain Enter or Return, pressed in a field
 * of one window, into a Tab sent to that field.
 */
#include "ui/EnterAsTab.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace kq::ui {

namespace {
bool keepsItsEnter(const QWidget* widget) {
    return qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
           qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QAbstractItemView*>(widget);
}
}  // namespace

// The window owns the filter, so the filter is deleted with the window.
EnterAsTab::EnterAsTab(QWidget* window) : QObject(window), window_(window) {}

EnterAsTab* EnterAsTab::install(QWidget* window) {
    auto* filter = new EnterAsTab(window);
    // Key events go to the focused field first, so the filter watches the application and keeps to this window.
    qApp->installEventFilter(filter);
    return filter;
}

bool EnterAsTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !window_) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    // Keypad Enter counts as plain; any other modifier, as in Shift+Enter, lets the key through
    // unchanged.
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window_ || keepsItsEnter(widget)) return false;
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &tab);
    // The original key is consumed, so the field never sees Enter.
    return true;
}

}  // namespace kq::ui

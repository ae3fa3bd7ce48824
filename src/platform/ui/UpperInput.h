#pragma once

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <memory>

// What the upper-case fields of the kit share: the user's input turned upper case before a field takes it.
namespace kq::ui {

// The key press with its text in upper case; nothing when the text is upper case already or the key is a
// shortcut (Ctrl or Alt held).
std::unique_ptr<QKeyEvent> upperKeyEvent(const QKeyEvent& event);

// The input method's event with its commit string in upper case (the preedit, still being composed, stays as
// it is); nothing when the commit string is upper case already.
std::unique_ptr<QInputMethodEvent> upperInputMethodEvent(const QInputMethodEvent& event);

}  // namespace kq::ui

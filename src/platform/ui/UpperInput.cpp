/*
 * Builds upper-case copies of key and input-method events for the upper-case fields, answering
 * null when the original can go on unchanged.
 */
#include "ui/UpperInput.h"

namespace kq::ui {

std::unique_ptr<QKeyEvent> upperKeyEvent(const QKeyEvent& event) {
    const QString typed = event.text();
    const QString upper = typed.toUpper();
    // Empty text, as from arrows or function keys, passes through untouched, and so do Ctrl and
    // Alt combinations, so shortcuts keep working.
    if (typed.isEmpty() || typed == upper || (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return nullptr;
    return std::make_unique<QKeyEvent>(event.type(), event.key(), event.modifiers(), upper, event.isAutoRepeat(),
                                       ushort(event.count()));
}

std::unique_ptr<QInputMethodEvent> upperInputMethodEvent(const QInputMethodEvent& event) {
    const QString committed = event.commitString();
    const QString upper = committed.toUpper();
    if (committed == upper) return nullptr;
    // The preedit and its attributes are copied unchanged; only the commit string is rewritten,
    // keeping its replacement range.
    auto replaced = std::make_unique<QInputMethodEvent>(event.preeditString(), event.attributes());
    replaced->setCommitString(upper, event.replacementStart(), event.replacementLength());
    return replaced;
}

}  // namespace kq::ui

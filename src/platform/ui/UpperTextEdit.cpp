/*
 * Gives a plain text edit the same upper-casing of keys and input-method commits as the line
 * field, and upper-cases text arriving by paste or drop.
 */
#include "ui/UpperTextEdit.h"

#include "ui/UpperInput.h"

#include <QMimeData>

namespace kq::ui {

UpperTextEdit::UpperTextEdit(QWidget* parent) : QPlainTextEdit(parent) {}

void UpperTextEdit::keyPressEvent(QKeyEvent* event) {
    if (const auto upper = upperKeyEvent(*event)) {
        QPlainTextEdit::keyPressEvent(upper.get());
        event->setAccepted(upper->isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void UpperTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (const auto upper = upperInputMethodEvent(*event)) {
        QPlainTextEdit::inputMethodEvent(upper.get());
        event->setAccepted(upper->isAccepted());
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void UpperTextEdit::insertFromMimeData(const QMimeData* source) {
    // Any text the source carries is inserted upper case as plain text. Sources without text go to
    // QPlainTextEdit unchanged.
    if (source && source->hasText()) {
        insertPlainText(source->text().toUpper());
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

}  // namespace kq::ui

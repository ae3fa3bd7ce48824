#include "ui/UpperTextEdit.h"

#include <QKeyEvent>
#include <QMimeData>

namespace kq::ui {

UpperTextEdit::UpperTextEdit(QWidget* parent) : QPlainTextEdit(parent) {}

void UpperTextEdit::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    const QString upper = typed.toUpper();
    if (!typed.isEmpty() && typed != upper && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QKeyEvent replaced(event->type(), event->key(), event->modifiers(), upper, event->isAutoRepeat(),
                           ushort(event->count()));
        QPlainTextEdit::keyPressEvent(&replaced);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void UpperTextEdit::insertFromMimeData(const QMimeData* source) {
    if (source && source->hasText()) {
        insertPlainText(source->text().toUpper());
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

}  // namespace kq::ui

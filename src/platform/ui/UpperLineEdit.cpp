/*
 * Keeps a line edit's text upper case. The validator upper-cases whatever the field validates. The
 * event overrides swap typed, committed and dropped text for an upper-case copy before QLineEdit
 * handles it. Pasting goes through pasteUpper both from the shortcut and from the context menu.
 */
#include "ui/UpperLineEdit.h"

#include "ui/UpperInput.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

namespace kq::ui {

// Always Acceptable: the input is rewritten in place rather than rejected.
QValidator::State UpperCaseValidator::validate(QString& input, int&) const {
    input = input.toUpper();
    return Acceptable;
}

UpperLineEdit::UpperLineEdit(QWidget* parent) : QLineEdit(parent) { setValidator(new UpperCaseValidator(this)); }

void UpperLineEdit::keyPressEvent(QKeyEvent* event) {
    // Checked before upperKeyEvent, which would let the Ctrl shortcut through untouched. A
    // read-only field falls through to QLineEdit.
    if (event == QKeySequence::Paste && !isReadOnly()) {
        pasteUpper();
        event->accept();
        return;
    }
    if (const auto upper = upperKeyEvent(*event)) {
        QLineEdit::keyPressEvent(upper.get());
        // The copy's acceptance goes back to the original, so a key the field ignores still
        // propagates to the parent.
        event->setAccepted(upper->isAccepted());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void UpperLineEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (const auto upper = upperInputMethodEvent(*event)) {
        QLineEdit::inputMethodEvent(upper.get());
        event->setAccepted(upper->isAccepted());
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

void UpperLineEdit::dropEvent(QDropEvent* event) {
    const QString text = event->mimeData() ? event->mimeData()->text() : QString();
    // Text that is already upper case passes to Qt as it is, and so does a drop that carries no
    // text.
    if (text == text.toUpper()) {
        QLineEdit::dropEvent(event);
        return;
    }
    // Text from elsewhere (a drag inside the field is upper case already and moves as Qt moves it).
    QMimeData upper;
    upper.setText(text.toUpper());
    QDropEvent replaced(event->position(), event->possibleActions(), &upper, event->buttons(), event->modifiers());
    replaced.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&replaced);
    // The chosen action goes back to the original event, so the drag source learns whether the
    // text was moved or copied.
    event->setDropAction(replaced.dropAction());
    event->setAccepted(replaced.isAccepted());
}

void UpperLineEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's "Colar" is the item that shows the paste shortcut.
    const QString pasteShortcut =
        QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* action : menu->actions()) {
        // The paste item is recognised only by its text ending in a tab and the native paste
        // shortcut. Its existing connections are dropped and replaced by pasteUpper.
        if (!action->text().endsWith(pasteShortcut)) continue;
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, &UpperLineEdit::pasteUpper);
    }
    menu->popup(event->globalPos());
}

void UpperLineEdit::pasteUpper() {
    // insert() replaces any selection, as an ordinary paste does.
    if (const QClipboard* clipboard = QGuiApplication::clipboard()) insert(clipboard->text().toUpper());
}

}  // namespace kq::ui

/*
 * Implements the Dialogs calls with Qt's message boxes, input box, file pickers and print dialog.
 * Each call first picks a parent through parent(), so the dialog is modal over whatever window the
 * user is in at that moment. A dialog given an empty title gets the application's display name. A
 * cancelled text, file or folder request answers std::nullopt, and a cancelled question or print
 * dialog answers false.
 */
#include "ui/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace kq::ui {

namespace {
// An empty title falls back to QApplication::applicationDisplayName(), so no dialog shows a blank
// caption.
QString titleOrApplication(const QString& title) {
    return title.isEmpty() ? QApplication::applicationDisplayName() : title;
}
}  // namespace

// Chosen again at each call rather than stored: a modal dialog open over the main window wins over
// it. fallbackParent_, which may be null and then gives a parentless dialog, is used only when no
// window is active.
QWidget* QtDialogs::parent() const {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    return fallbackParent_;
}

void QtDialogs::showMessage(MessageKind kind, const QString& text, const QString& title) {
    const QString caption = titleOrApplication(title);
    switch (kind) {
    case MessageKind::Information: QMessageBox::information(parent(), caption, text); break;
    case MessageKind::Warning: QMessageBox::warning(parent(), caption, text); break;
    case MessageKind::Error: QMessageBox::critical(parent(), caption, text); break;
    }
}

bool QtDialogs::askYesNo(const QString& text, const QString& title) {
    // No is the default button, so pressing Enter without choosing answers false.
    return QMessageBox::question(parent(), titleOrApplication(title), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::askText(const QString& title, const QString& prompt, const QString& initial) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent(), titleOrApplication(title), prompt, QLineEdit::Normal, initial, &ok);
    // ok is false only when the user cancels; an accepted empty text still comes back as an empty
    // string.
    if (!ok) return std::nullopt;
    return text;
}

std::optional<QString> QtDialogs::pickOpenFile(const QString& title, const QString& folder, const QString& filter) {
    const QString path = QFileDialog::getOpenFileName(parent(), titleOrApplication(title), folder, filter);
    // Qt answers an empty path when the picker is cancelled, so empty is taken as no choice; the
    // two pickers below follow the same rule.
    if (path.isEmpty()) return std::nullopt;
    return path;
}

std::optional<QString> QtDialogs::pickSaveFile(const QString& title, const QString& suggested, const QString& filter) {
    const QString path = QFileDialog::getSaveFileName(parent(), titleOrApplication(title), suggested, filter);
    if (path.isEmpty()) return std::nullopt;
    return path;
}

std::optional<QString> QtDialogs::pickFolder(const QString& title, const QString& start) {
    const QString path = QFileDialog::getExistingDirectory(parent(), titleOrApplication(title), start);
    if (path.isEmpty()) return std::nullopt;
    return path;
}

bool QtDialogs::pickPrinter(QPrinter& printer, int lastPage, const QString& title) {
    QPrintDialog dialog(&printer, parent());
    dialog.setWindowTitle(titleOrApplication(title));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies);
    // With a positive lastPage the selectable range is 1..lastPage; zero or less keeps Qt's
    // default range. On acceptance the dialog writes the user's choices into `printer` itself.
    if (lastPage > 0) dialog.setMinMax(1, lastPage);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace kq::ui

#pragma once

#include <QFont>
#include <QString>
#include <initializer_list>

class QBoxLayout;
class QDialog;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The widget kit every window of the toolbox builds itself with: its controls carry the object names the
// windows' handlers and tests find them by, and look alike from one window to the next.
namespace kq::ui {

// Gives `widget` its object name and answers it, so a control is created and named in one expression.
template <typename T>
T* named(T* widget, const QString& objectName) {
    widget->setObjectName(objectName);
    return widget;
}

// The application's font, bold, at `points`.
QFont boldFont(int points);

// A push button. Enter never presses it by itself (it is not a dialog's default button): in the tool windows
// Enter moves between fields.
QPushButton* button(const QString& objectName, const QString& caption, QWidget* parent);
// A push button of a window that keeps Qt's dialog behaviour: Enter presses the default button, the first such
// button in the tab order unless another has the focus (the fiscal windows).
QPushButton* dialogButton(const QString& objectName, const QString& caption, QWidget* parent);

// Disables `control`, whose work is not built yet, with the hint "<what> ainda não está disponível nesta versão."
// ("O envio de eventos", "Esta ferramenta").
void markNotYetAvailable(QWidget* control, const QString& what);

// A frameless scroll area holding `content`, which keeps its natural height and scrolls when the window is
// lower than that (a tall form on a small screen).
QWidget* scrolling(QWidget* content, QWidget* parent);

// A read-only text field for what a run answers.
QPlainTextEdit* readOnlyMemo(const QString& objectName, QWidget* parent);

// Adds `field` to `column` under a label with `caption`.
void addLabelled(QBoxLayout* column, const QString& caption, QWidget* field);
// `field` under a label with `caption`, tight together in a box of their own, for grids of fields.
QWidget* labelledBox(const QString& caption, QWidget* field, QWidget* parent);

// A row of buttons added to `column`: `left` from the left edge, `right` from the right edge.
QHBoxLayout* addButtonRow(QBoxLayout* column, std::initializer_list<QWidget*> left,
                          std::initializer_list<QWidget*> right = {});

}  // namespace kq::ui

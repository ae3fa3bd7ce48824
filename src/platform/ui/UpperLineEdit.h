#pragma once

#include <QLineEdit>
#include <QValidator>

namespace kq::ui {

// Turns what is typed or pasted into upper case, whatever the echo mode (also behind a password mask).
class UpperCaseValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// A one-line text field whose text is always upper case, as every text field of the tool windows is: what is
// typed, pasted, dropped, committed by an input method (the dead keys of a Brazilian keyboard) or set by the
// program. What the user enters is turned upper case before it reaches the field, so undo keeps working; the
// validator catches the rest (text set by the program).
class UpperLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit UpperLineEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void pasteUpper();
};

}  // namespace kq::ui

#pragma once

#include <QPlainTextEdit>

namespace kq::ui {

// A multi-line text field whose typed text turns upper case, as the tool windows' memo fields do: key presses,
// pastes, drops and what an input method commits (the dead keys of a Brazilian keyboard: ã, é, ç).
// Text set by the program is kept as given (a statement recalled from the history, a loaded file).
class UpperTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit UpperTextEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    // Pastes and drops both arrive here.
    void insertFromMimeData(const QMimeData* source) override;
};

}  // namespace kq::ui

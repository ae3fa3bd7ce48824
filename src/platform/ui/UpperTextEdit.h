#pragma once

#include <QPlainTextEdit>

namespace kq::ui {

// A multi-line text field whose typed and pasted text turns upper case, as the tool windows' memo fields do.
// Text set by the program is kept as given (a statement recalled from the history, a loaded file).
class UpperTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit UpperTextEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
};

}  // namespace kq::ui

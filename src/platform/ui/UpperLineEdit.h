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
// typed, pasted or set by the program.
class UpperLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit UpperLineEdit(QWidget* parent = nullptr);
};

}  // namespace kq::ui

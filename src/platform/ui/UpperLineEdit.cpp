#include "ui/UpperLineEdit.h"

namespace kq::ui {

QValidator::State UpperCaseValidator::validate(QString& input, int&) const {
    input = input.toUpper();
    return Acceptable;
}

UpperLineEdit::UpperLineEdit(QWidget* parent) : QLineEdit(parent) { setValidator(new UpperCaseValidator(this)); }

}  // namespace kq::ui

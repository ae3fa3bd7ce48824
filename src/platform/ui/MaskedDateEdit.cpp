/*
 * A masked line edit that converts between its dd/MM/yyyy text and QDate.
 */
#include "ui/MaskedDateEdit.h"

namespace kq::ui {

namespace {
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
}

MaskedDateEdit::MaskedDateEdit(QWidget* parent) : QLineEdit(parent) {
    // Qt's "0" is an optional digit, as "9" is in the suite's masks.
    setInputMask(QStringLiteral("00/00/0000;_"));
}

std::optional<QDate> MaskedDateEdit::date() const {
    // Untyped places show as '_', so a partly typed field fails to parse; so does day 31 in month
    // 02. Either case gives nothing.
    const QDate date = QDate::fromString(displayText(), kDateFormat);
    if (!date.isValid()) return std::nullopt;
    return date;
}

void MaskedDateEdit::setDate(const QDate& date) {
    if (!date.isValid()) {
        clearDate();
        return;
    }
    setText(date.toString(kDateFormat));
}

void MaskedDateEdit::clearDate() { setText(QString()); }

}  // namespace kq::ui

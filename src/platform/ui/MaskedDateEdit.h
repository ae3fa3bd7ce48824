#pragma once

#include <QDate>
#include <QLineEdit>
#include <optional>

namespace kq::ui {

// A date field with the mask "99/99/9999": the slashes stay in place and only digits are accepted.
class MaskedDateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskedDateEdit(QWidget* parent = nullptr);

    // The typed date, or nothing while the field is incomplete or not a calendar date.
    std::optional<QDate> date() const;
    void setDate(const QDate& date);  // an invalid date clears the field
    void clearDate();
    // The day, month and year typed so far ("dd/mm/yyyy", blanks where nothing is typed).
    QString dateText() const { return displayText().replace(QLatin1Char('_'), QLatin1Char(' ')); }
};

}  // namespace kq::ui

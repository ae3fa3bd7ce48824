#pragma once

#include <QString>

class QFormLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kq::fiscal {

// A labelled edit added to a form; what is typed turns into upper case.
QLineEdit* addEdit(QFormLayout* form, const QString& objectName, const QString& caption);
// A button whose work comes with the sending of the events: present, disabled, with a tooltip that says so.
QPushButton* pendingEventButton(const QString& objectName, const QString& caption, QWidget* parent);

}  // namespace kq::fiscal

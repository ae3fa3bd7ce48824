#pragma once

#include <QString>
#include <optional>

class QFormLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kq::dfe {
class DfeComponent;
}
namespace kq::ui {
class Dialogs;
}

namespace kq::fiscal {

// A labelled edit added to a form; what is typed turns into upper case.
QLineEdit* addEdit(QFormLayout* form, const QString& objectName, const QString& caption);
// A button whose work comes with the sending of the events: present, disabled, with a tooltip that says so.
QPushButton* pendingEventButton(const QString& objectName, const QString& caption, QWidget* parent);

// A document file picked to work on, starting in the component's save folder (PathSalvar); nothing when the
// user cancels.
std::optional<QString> pickDocumentFile(ui::Dialogs& dialogs, const dfe::DfeComponent& component, const QString& title,
                                        const QString& filter);

}  // namespace kq::fiscal

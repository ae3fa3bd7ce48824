/*
 * Builds a titled box of radio buttons whose ids in a QButtonGroup are the item positions, so the
 * checked id is the selected index and -1 means none. A signal is emitted only for the button that
 * turns on.
 */
#include "fiscal/DfeRadioGroup.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kq::fiscal {

DfeRadioGroup::DfeRadioGroup(const QString& title, const QStringList& items, QWidget* parent)
    : QGroupBox(title, parent), buttons_(new QButtonGroup(this)) {
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items.at(i), this);
        // The id is the item's position; checkedId, button(index) and count all rely on ids
        // running 0 to size-1.
        buttons_->addButton(button, i);
        layout->addWidget(button);
    }
    connect(buttons_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // Checking one button unchecks the previous one, which also toggles; only the newly
        // checked id is reported, so each change emits once.
        if (checked)
            Q_EMIT itemIndexChanged(id);
    });
}

int DfeRadioGroup::itemIndex() const { return buttons_->checkedId(); }

int DfeRadioGroup::count() const { return int(buttons_->buttons().size()); }

void DfeRadioGroup::setItemIndex(int index) {
    if (QAbstractButton* button = buttons_->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group never unchecks its last button by itself.
    buttons_->setExclusive(false);
    for (QAbstractButton* button : buttons_->buttons())
        button->setChecked(false);
    // With exclusivity back on and nothing checked, checkedId returns -1 until a button is chosen
    // again.
    buttons_->setExclusive(true);
}

}  // namespace kq::fiscal

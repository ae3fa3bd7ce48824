/*
 * Maps a settings key to a Qt control and moves values both ways. createDfeControl picks the
 * widget from the key's type and control name. setDfeControlValue and dfeControlValue find the
 * widget's class with qobject_cast and convert the QVariant as that class needs. The same key must
 * reach both, so a list is written and read as position or as text alike.
 */
#include "fiscal/DfeSettingsControls.h"

#include "fiscal/DfeRadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace kq::fiscal {

namespace {

// Names starting with "rg" become radio groups and any other list name a combo box, e.g.
// "rgTipoAmb" against "cbUF".
bool isRadioGroup(const DfeSettingKey& key) { return key.control.startsWith(QLatin1String("rg")); }

}  // namespace

QWidget* createDfeControl(DfeVariant variant, const DfeSettingKey& key, QWidget* parent) {
    QWidget* control = nullptr;
    switch (key.type) {
    case DfeValueType::Boolean:
        control = new QCheckBox(key.label, parent);
        break;
    case DfeValueType::ListPosition:
    case DfeValueType::ListText:
        if (isRadioGroup(key)) {
            // Items come from dfeListItems; a name it does not know gives an empty group.
            control = new DfeRadioGroup(key.label, dfeListItems(variant, key.control), parent);
        } else {
            auto* list = new QComboBox(parent);
            list->addItems(dfeListItems(variant, key.control));
            // Width follows eight characters rather than the longest item, so long library names
            // do not widen the page.
            list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            list->setMinimumContentsLength(8);
            control = list;
        }
        break;
    case DfeValueType::Text:
        control = new QLineEdit(parent);
        break;
    case DfeValueType::Secret: {
        auto* edit = new QLineEdit(parent);
        edit->setEchoMode(QLineEdit::Password);
        control = edit;
        break;
    }
    case DfeValueType::Number: {
        auto* spin = new QSpinBox(parent);
        // A value outside 1000 to 999999 is clamped by QSpinBox when set; the TimeOut default of
        // 5000 lies inside.
        spin->setRange(1000, 999999);
        spin->setSingleStep(10);
        control = spin;
        break;
    }
    case DfeValueType::MessageLines:
        control = new QPlainTextEdit(parent);
        break;
    }
    // Every enum value sets control in the switch. The object name is the key's control name,
    // which the panel uses to find the control again.
    control->setObjectName(key.control);
    return control;
}

void setDfeControlValue(QWidget* control, const DfeSettingKey& key, const QVariant& value) {
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        box->setChecked(value.toBool());
    } else if (auto* group = qobject_cast<DfeRadioGroup*>(control)) {
        // -1 or any position beyond the items leaves no button checked.
        group->setItemIndex(value.toInt());
    } else if (auto* list = qobject_cast<QComboBox*>(control)) {
        if (key.type == DfeValueType::ListText) {
            // findText gives -1 for a missing text, which clears the selection; "SP" selects
            // position 24 of the state list.
            list->setCurrentIndex(list->findText(value.toString()));
        } else {
            const int position = value.toInt();
            // An out-of-range position is turned into -1 explicitly, e.g. 5 in a two-item list
            // gives no selection.
            list->setCurrentIndex(position >= 0 && position < list->count() ? position : -1);
        }
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(value.toString());
    } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        spin->setValue(value.toInt());
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        // An empty list gives an empty memo.
        memo->setPlainText(value.toStringList().join(QLatin1Char('\n')));
    }
}

QVariant dfeControlValue(const QWidget* control, const DfeSettingKey& key) {
    if (auto* box = qobject_cast<const QCheckBox*>(control))
        return box->isChecked();
    if (auto* group = qobject_cast<const DfeRadioGroup*>(control))
        return group->itemIndex();
    if (auto* list = qobject_cast<const QComboBox*>(control)) {
        if (key.type == DfeValueType::ListText)
            return list->currentIndex() < 0 ? QString() : list->currentText();
        // -1 when nothing is selected.
        return list->currentIndex();
    }
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (auto* spin = qobject_cast<const QSpinBox*>(control))
        return spin->value();
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(control)) {
        const QString text = memo->toPlainText();
        // An empty memo reads as an empty list, not one empty line, so an empty message
        // round-trips unchanged.
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    }
    // A null control or any other widget class gives an invalid QVariant.
    return {};
}

}  // namespace kq::fiscal

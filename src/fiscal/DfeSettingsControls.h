#pragma once

#include "fiscal/DfeSettingsKeys.h"

#include <QVariant>

class QWidget;

namespace kq::fiscal {

// The control that shows a settings key: a check box, a list, a radio group, an edit (masked for secrets),
// the spin edit or the message memo, named with the key's control name.
QWidget* createDfeControl(DfeVariant variant, const DfeSettingKey& key, QWidget* parent);

// Shows a value in the control. A list position outside the list, or a text the list lacks, leaves the list
// without a selection.
void setDfeControlValue(QWidget* control, const DfeSettingKey& key, const QVariant& value);
// The value the control shows, in the type the settings store takes (-1 for a list without a selection).
QVariant dfeControlValue(const QWidget* control, const DfeSettingKey& key);

}  // namespace kq::fiscal

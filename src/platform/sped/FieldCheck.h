#pragma once

#include "sped/ContribLayout.h"

#include <QByteArrayView>
#include <QString>

namespace kq::sped {

// What is wrong with a field's value by its layout rule (type, size, decimals, date, required); empty when
// nothing is. `required` may be narrower than the rule's own flag (a cancelled document needs fewer fields).
QString fieldProblem(const FieldRule& rule, QByteArrayView value, bool required);

}  // namespace kq::sped

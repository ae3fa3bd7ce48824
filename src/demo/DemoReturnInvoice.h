#pragma once

#include <QString>

namespace kq::demo {

// The entry invoice the return-invoice window works on in a demo root: bought from the supplier that is also
// a customer, with items that show its rules. Added to the stock tables when they do not have it yet.
inline const QString kReturnableEntryInvoice = QStringLiteral("009001");
void writeReturnableEntryInvoice(const QString& driveRoot);

}  // namespace kq::demo

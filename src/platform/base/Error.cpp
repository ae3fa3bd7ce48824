/*
 * Keeps the QString message and passes its std::string form to std::runtime_error.
 */
#include "base/Error.h"

namespace kq {

Error::Error(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

}  // namespace kq

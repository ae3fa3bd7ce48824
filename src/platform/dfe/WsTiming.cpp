/*
 * Converts a typed wait to milliseconds: 5 becomes 5000, 1500 stays 1500, and negatives give
 * nothing.
 */
#include "dfe/WsTiming.h"

namespace kq::dfe {

std::optional<int> typedWaitMilliseconds(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < 0) return std::nullopt;
    return value >= 1000 ? value : value * 1000;
}

}  // namespace kq::dfe

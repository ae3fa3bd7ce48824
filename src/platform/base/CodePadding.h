#pragma once

#include <QString>

namespace kq::text {

// `carac` repeated as many times as `cod` is shorter than `quantMax` characters (empty when it is not shorter).
// Put in front of the code, it right-aligns the code in a field of `quantMax` characters, as the suite keeps
// its 13-character product codes.
QString fGeraEspacoCodigo(const QString& cod, int quantMax, const QString& carac);

}  // namespace kq::text

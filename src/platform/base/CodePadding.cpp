/*
 * With a cod of 3 characters and quantMax 13, missing is 10 and carac comes back ten times.
 */
#include "base/CodePadding.h"

namespace kq::text {

QString fGeraEspacoCodigo(const QString& cod, int quantMax, const QString& carac) {
    const qsizetype missing = quantMax - cod.size();
    return missing > 0 ? carac.repeated(missing) : QString();
}

}  // namespace kq::text

#include "taxpayroll/SourceLine.h"

#include "sped/SpedLine.h"
#include "sped/SpedText.h"

namespace kq::taxpayroll {

QString SourceLine::column(int field, int size) const {
    return sped::decodeField(sped::fieldAt(line_, field)).left(size);
}

}  // namespace kq::taxpayroll

/*
 * Splits a "|"-delimited line by recording each separator's byte offset once, so column() can cut
 * any field without scanning again.
 */
#include "taxpayroll/SourceLine.h"

#include "sped/SpedText.h"

#include <cstring>

namespace kq::taxpayroll {

// line_ is only a view: the bytes of the line must outlive this object.
SourceLine::SourceLine(QByteArrayView line) : line_(line) {
    const char* data = line.data();
    const char* end = data + line.size();
    // Example: "|C100|1|" records the offsets 0, 5 and 7. Separators past kMaxSeparators are not
    // recorded.
    for (const char* p = data; p < end && count_ < kMaxSeparators; ++p) {
        p = static_cast<const char*>(std::memchr(p, '|', size_t(end - p)));
        if (!p) break;
        separators_[count_++] = p - data;
    }
}

QString SourceLine::column(int field, int size) const {
    // Field 1 of "|C100|1|" runs from 1 to 5 ("C100"). Field 3 runs from 8 to the end of the line
    // and is empty. Field 0, or a field past the last separator, gives an empty string.
    if (field < 1 || field > count_) return {};
    const qsizetype start = separators_[field - 1] + 1;
    const qsizetype end = field < count_ ? separators_[field] : line_.size();
    // One byte is one character: cutting the bytes cuts the text.
    return sped::decodeField(line_.sliced(start, qMin<qsizetype>(end - start, size)));
}

}  // namespace kq::taxpayroll

/*
 * Finds fields in SPED lines by counting "|" separators, either one field at a time or all fields
 * at once, as views into the line.
 */
#include "sped/SpedLine.h"

#include <cstring>

namespace kq::sped {

FieldSpan fieldSpan(QByteArrayView line, int n) {
    qsizetype pos = -1;
    for (int i = 0; i < n; ++i) {
        pos = line.indexOf('|', pos + 1);
        if (pos < 0) return {};
    }
    // For "|C100|0|" and n 2 the loop stops at the "|" at 5, so the field runs from 6 to 7 and is
    // "0".
    return {pos + 1, line.indexOf('|', pos + 1)};
}

QByteArrayView fieldAt(QByteArrayView line, int n) {
    const FieldSpan span = fieldSpan(line, n);
    if (span.start < 0) return {};
    const qsizetype end = span.end < 0 ? line.size() : span.end;
    return line.sliced(span.start, end - span.start);
}

QByteArrayView registerCode(QByteArrayView line) {
    if (line.size() < 2) return {};
    return line.sliced(1, qMin<qsizetype>(4, line.size() - 1));
}

QList<QByteArrayView> splitFields(QByteArrayView line) {
    QList<QByteArrayView> fields;
    splitFields(line, fields);
    return fields;
}

void splitFields(QByteArrayView line, QList<QByteArrayView>& fields) {
    fields.clear();
    if (line.size() < 2 || line.front() != '|' || line.back() != '|') return;
    const char* const begin = line.data();
    const char* const end = begin + line.size();
    // The line ends with "|", so every search finds one.
    for (const char* start = begin + 1; start < end;) {
        const char* bar = static_cast<const char*>(std::memchr(start, '|', size_t(end - start)));
        // Empty fields between two bars are kept, so "|0000||" gives "0000" and an empty field.
        fields.append(QByteArrayView(start, bar - start));
        start = bar + 1;
    }
}

}  // namespace kq::sped

#include "sped/SpedLine.h"

namespace kq::sped {

FieldSpan fieldSpan(QByteArrayView line, int n) {
    qsizetype pos = -1;
    for (int i = 0; i < n; ++i) {
        pos = line.indexOf('|', pos + 1);
        if (pos < 0) return {};
    }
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
    if (line.size() < 2 || line.front() != '|' || line.back() != '|') return fields;
    qsizetype start = 1;
    while (start < line.size()) {
        const qsizetype bar = line.indexOf('|', start);
        fields.append(line.sliced(start, bar - start));
        start = bar + 1;
    }
    return fields;
}

}  // namespace kq::sped

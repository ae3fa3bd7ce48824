/*
 * Makes the copy that zeroes the ICMS base, and the field rewrite that both copy operations use.
 * replaceField rebuilds one line around field n, using the span that sped::fieldSpan finds.
 * zeroIcmsBase streams the source through a LineReader into a copyfiles::Target, rewriting C100
 * and C190 lines and passing every other line through unchanged.
 */
#include "taxpayroll/SpedCopy.h"

#include "base/Error.h"
#include "sped/LineReader.h"
#include "sped/SpedLine.h"

#include "taxpayroll/SpedCopyFiles.h"

namespace kq::taxpayroll {


QString spedCopyDoneMessage(const QString& target) {
    return QStringLiteral("ARQUIVO GERADO COM SUCESSO\r") + target;
}

QByteArray replaceField(QByteArrayView line, int n, QByteArrayView value) {
    const sped::FieldSpan span = sped::fieldSpan(line, n);
    if (span.start < 0) return line.toByteArray();
    // For "|C990|12|" and n 2, the kept head is "|C990|", then the value and a separator are
    // added, and nothing follows because the old closing separator was last.
    QByteArray result = line.first(span.start).toByteArray();
    result.append(value).append('|');
    if (span.end >= 0) result.append(line.sliced(span.end + 1));
    return result;
}

void zeroIcmsBase(const QString& source, const QString& target) {
    QFile file(source);
    sped::LineReader reader(copyfiles::openSource(file));
    copyfiles::Target out(target);
    QByteArrayView line;
    while (reader.next(line)) {
        const QByteArrayView code = sped::registerCode(line);
        if (code == "C100") {
            out.line(replaceField(line, 21, "0,00"));
        } else if (code == "C190") {
            out.line(replaceField(line, 6, "0,00"));
        } else {
            out.line(line);
        }
    }
    // Only commit makes the target appear, so an exception thrown by a read or a write leaves the
    // old target untouched.
    out.commit();
}

}  // namespace kq::taxpayroll

/*
 * Reads at most maxBytes of the file as Latin-1 text for display, cutting a longer file back to
 * its last line end and adding a note with the file's size and path.
 */
#include "taxpayroll/SpedPreview.h"

#include <QFile>

namespace kq::taxpayroll {

QString spedPreview(const QString& path, qint64 maxBytes) {
    QFile file(path);
    // A file that cannot be opened gives an empty preview.
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray bytes = file.read(maxBytes);
    // Not at end after the read means bytes remain, so the text is a cut.
    const bool cut = !file.atEnd();
    // With no line end in the bytes read, lastIndexOf gives -1 and everything is cut, leaving only
    // the note.
    if (cut) bytes.truncate(bytes.lastIndexOf('\n') + 1);
    QString text = QString::fromLatin1(bytes);
    if (cut) {
        text += QStringLiteral("... (o arquivo tem %1 bytes; veja-o inteiro em %2)").arg(file.size()).arg(path);
    }
    return text;
}

}  // namespace kq::taxpayroll

/*
 * Turns a web-service response into a UTF-8 XML file and back into readable text. utf8Body strips
 * a byte-order mark and any declaration, re-encoding the body when the declaration names a
 * non-UTF-8 encoding. utf8Document prefixes a fixed UTF-8 declaration, writeResponseFile stores
 * the result through QSaveFile, and indentedXml re-formats a document for display.
 */
#include "fiscal/ResponseDisplay.h"

#include "base/Error.h"
#include "settings/ProgramPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace kq::fiscal {

namespace {

const QByteArray kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// The response's text in UTF-8 without a leading byte-order mark and XML declaration.
QByteArray utf8Body(const QByteArray& response) {
    QByteArray body = response;
    if (body.startsWith("\xEF\xBB\xBF")) body.remove(0, 3);
    const QByteArray trimmed = body.trimmed();
    // Without a declaration the untrimmed body is returned, leading blanks included.
    if (!trimmed.startsWith("<?xml")) return body;
    const qsizetype end = trimmed.indexOf("?>");
    // An unterminated declaration also leaves the body as it was, still without the byte-order
    // mark.
    if (end < 0) return body;
    const QByteArray declaration = trimmed.left(end);
    body = trimmed.mid(end + 2).trimmed();
    // For encoding="ISO-8859-1" the pattern captures ISO-8859-1, which is handed to
    // QStringDecoder. A name Qt does not know leaves the bytes unchanged, and they are then taken
    // as UTF-8.
    static const QRegularExpression encodingPattern(QStringLiteral("encoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
    const QString encoding = encodingPattern.match(QString::fromLatin1(declaration)).captured(1);
    if (encoding.isEmpty() || encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0) return body;
    QStringDecoder decoder(encoding.toLatin1().constData());
    if (!decoder.isValid()) return body;
    const QString text = decoder.decode(body);
    return text.toUtf8();
}

}  // namespace

QString responseFilePath() {
    return QFileInfo(settings::programFilePath()).absoluteDir().filePath(QStringLiteral("temp.xml"));
}

QByteArray utf8Document(const QByteArray& response) { return kDeclaration + '\n' + utf8Body(response); }

void writeResponseFile(const QByteArray& response, const QString& path) {
    QSaveFile file(path);
    const QByteArray bytes = utf8Document(response);
    // Every byte must be written and commit must succeed. Otherwise the earlier file stays in
    // place and the error names the path with Qt's reason.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("Não foi possível gravar a resposta do web service em %1: %2").arg(path, file.errorString()));
}

QString indentedXml(const QByteArray& document) {
    QXmlStreamReader reader(document);
    QString text;
    QXmlStreamWriter writer(&text);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    while (!reader.atEnd()) {
        reader.readNext();
        // Start and end document tokens are dropped so the output carries no declaration.
        // Whitespace-only text is dropped so auto-formatting can lay out its own indentation.
        if (reader.isStartDocument() || reader.isEndDocument()) continue;
        if (reader.isCharacters() && reader.isWhitespace()) continue;
        writer.writeCurrentToken(reader);
    }
    // On a parse error the partly written text is thrown away and the input is shown unchanged.
    if (reader.hasError()) return QString::fromUtf8(document);
    return text.trimmed();
}

QString companyLine(const QString& issuerName) {
    return issuerName.isEmpty() ? QString() : QStringLiteral("Empresa: ") + issuerName;
}

}  // namespace kq::fiscal

#pragma once

#include <QByteArray>
#include <QString>

namespace kq::fiscal {

// How the fiscal windows show a web-service response: written as "temp.xml" in the program folder and
// shown from there as an indented XML document.

// "temp.xml" in the program's folder.
QString responseFilePath();

// The response as a UTF-8 document that starts with an XML declaration saying so. A declaration the response
// brings is replaced; its text is converted when that declaration names another encoding Qt knows, and
// taken as UTF-8 otherwise.
QByteArray utf8Document(const QByteArray& response);

// Writes utf8Document(response) to `path`, replacing the file in one step, so a reader never sees half a
// response. Throws kq::Error naming the file when it cannot be written.
void writeResponseFile(const QByteArray& response, const QString& path);

// The document indented by two blanks per level, without its declaration, for reading on screen; the
// text as it is when it is not well-formed XML.
QString indentedXml(const QByteArray& document);

// The line the response memo gets for the issuer of the first document the component has loaded;
// empty when none is loaded.
QString companyLine(const QString& issuerName);

}  // namespace kq::fiscal

/*
 * Wraps libxml2's pull reader over an in-memory part. The constructor creates the reader and
 * silences its messages, and next advances one node and turns parse failures into errors naming
 * the part. The query methods test the current node by type and local name, so namespace prefixes
 * never matter. attributeBytes walks the attributes and then returns to the element, and
 * elementText gathers the current element's text and leaves the reader on its end tag.
 */
#include "sheets/XmlStream.h"

#include "base/Error.h"

#include <libxml/xmlreader.h>

#include <cstring>

namespace kq::sheets {
namespace {

const char* chars(const xmlChar* text) { return reinterpret_cast<const char*>(text); }

// The parser's complaints end in our own error, not on the standard error stream.
void keepQuiet(void*, const char*, xmlParserSeverities, xmlTextReaderLocatorPtr) {}

}  // namespace

XmlStream::XmlStream(const QByteArray& bytes, const QString& partName) : partName_(partName) {
    // NONET stops the parser from fetching anything over the network; HUGE lifts libxml2's default
    // size limits for large parts.
    reader_ = xmlReaderForMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr,
                                 XML_PARSE_NONET | XML_PARSE_HUGE);
    if (!reader_) throw Error(QStringLiteral("A parte %1 da planilha não pôde ser lida.").arg(partName_));
    xmlTextReaderSetErrorHandler(reader_, &keepQuiet, nullptr);
}

XmlStream::~XmlStream() { xmlFreeTextReader(reader_); }

bool XmlStream::next() {
    const int result = xmlTextReaderRead(reader_);
    // The reader returns 1 for a node, 0 at the end of the input and -1 on an error.
    if (result < 0) throw Error(QStringLiteral("A parte %1 da planilha não é um XML válido.").arg(partName_));
    return result == 1;
}

bool XmlStream::isStart(const char* localName) const {
    return xmlTextReaderNodeType(reader_) == XML_READER_TYPE_ELEMENT &&
           std::strcmp(chars(xmlTextReaderConstLocalName(reader_)), localName) == 0;
}

bool XmlStream::isEnd(const char* localName) const {
    return xmlTextReaderNodeType(reader_) == XML_READER_TYPE_END_ELEMENT &&
           std::strcmp(chars(xmlTextReaderConstLocalName(reader_)), localName) == 0;
}

bool XmlStream::isEmptyElement() const { return xmlTextReaderIsEmptyElement(reader_) == 1; }

bool XmlStream::isText() const {
    const int type = xmlTextReaderNodeType(reader_);
    return type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA ||
           type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE || type == XML_READER_TYPE_WHITESPACE;
}

int XmlStream::depth() const { return xmlTextReaderDepth(reader_); }

QByteArray XmlStream::attributeBytes(const char* localName) const {
    QByteArray found;
    if (xmlTextReaderMoveToFirstAttribute(reader_) != 1) return found;
    do {
        if (std::strcmp(chars(xmlTextReaderConstLocalName(reader_)), localName) == 0) {
            found = QByteArray(chars(xmlTextReaderConstValue(reader_)));
            break;
        }
    } while (xmlTextReaderMoveToNextAttribute(reader_) == 1);
    // Without moving back, the reader would stay on an attribute node, and type, name and depth
    // queries would answer for the attribute.
    xmlTextReaderMoveToElement(reader_);
    return found;
}

QString XmlStream::attribute(const char* localName) const { return QString::fromUtf8(attributeBytes(localName)); }

QString XmlStream::value() const { return QString::fromUtf8(chars(xmlTextReaderConstValue(reader_))); }

QString XmlStream::elementText() {
    QString text;
    if (isEmptyElement()) return text;
    const int start = depth();
    // Matching the start depth ends at this element's own end tag rather than at a nested one.
    while (next()) {
        if (isText()) text += value();
        else if (xmlTextReaderNodeType(reader_) == XML_READER_TYPE_END_ELEMENT && depth() == start) break;
    }
    return text;
}

}  // namespace kq::sheets

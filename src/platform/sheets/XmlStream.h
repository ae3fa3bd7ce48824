#pragma once

#include <QByteArray>
#include <QString>

using xmlTextReaderPtr = struct _xmlTextReader*;

namespace kq::sheets {

// A forward-only walk over one XML part of a workbook package. Names are compared by their local part, so a
// part may use any namespace prefix. Throws kq::Error on XML that is not well formed.
class XmlStream {
public:
    // `bytes` must outlive the stream.
    XmlStream(const QByteArray& bytes, const QString& partName);
    ~XmlStream();
    XmlStream(const XmlStream&) = delete;
    XmlStream& operator=(const XmlStream&) = delete;

    // Moves to the next node; false at the end of the part.
    bool next();
    bool isStart(const char* localName) const;
    bool isEnd(const char* localName) const;
    bool isEmptyElement() const;
    bool isText() const;  // text, CDATA or significant blank
    int depth() const;
    // The attribute's value by its local name; empty when absent.
    QString attribute(const char* localName) const;
    QByteArray attributeBytes(const char* localName) const;
    QString value() const;  // of a text node

    // On a start tag: the text of every text node inside it; the stream stops on its end tag.
    QString elementText();

private:
    xmlTextReaderPtr reader_ = nullptr;
    QString partName_;
};

}  // namespace kq::sheets

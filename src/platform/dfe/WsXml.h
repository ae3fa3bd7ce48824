#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <libxml/tree.h>

namespace kq::dfe::xml {

using DocPtr = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

// Parses a document as it stands: blank text is kept (a signature covers it) and no network access is
// made. Throws kq::Error with libxml2's first message and `what` ("the event", "the answer").
DocPtr parse(const QByteArray& text, const QString& what);

// The first element, in document order, with this local name (any namespace), or nullptr.
xmlNode* findElement(xmlNode* from, const char* localName);
// The first element whose attribute "Id" has this value, or nullptr.
xmlNode* findById(xmlNode* from, const QString& id);
// The text of the first child element with this local name, or empty text.
QString childText(xmlNode* parent, const char* localName);
QString nodeText(xmlNode* node);

// The element with its subtree as a document of its own, carrying the namespace declarations it
// inherits, without an XML declaration.
QByteArray elementText(xmlNode* element);
// The whole document; with an XML declaration (UTF-8) when `declaration` is true.
QByteArray documentText(xmlDoc* doc, bool declaration);

}  // namespace kq::dfe::xml

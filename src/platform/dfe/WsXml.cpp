/*
 * Thin helpers over libxml2 for the web-service messages: parse a buffer into an owned document,
 * search it by local name or by Id, read element text, and serialize an element or the whole
 * document. An element is written with no reformatting, so that its bytes stay as a signature
 * covers them. The namespace helpers in the unnamed namespace serve only elementText.
 */
#include "dfe/WsXml.h"

#include "base/Error.h"

#include <QList>
#include <algorithm>
#include <cstring>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

namespace kq::dfe::xml {

DocPtr parse(const QByteArray& text, const QString& what) {
    // Clearing the last error first means any error read below belongs to this parse; with NOERROR
    // and NOWARNING, libxml2 records messages instead of printing them.
    xmlResetLastError();
    xmlDoc* doc = xmlReadMemory(text.constData(), static_cast<int>(text.size()), "message.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc || !xmlDocGetRootElement(doc)) {
        const xmlError* error = xmlGetLastError();
        const QString detail = error && error->message ? QString::fromUtf8(error->message).trimmed()
                                                       : QStringLiteral("documento vazio");
        const int line = error ? error->line : 0;
        if (doc) xmlFreeDoc(doc);
        throw Error(QStringLiteral("%1 não é um XML bem formado (linha %2: %3).").arg(what).arg(line).arg(detail));
    }
    return DocPtr(doc, xmlFreeDoc);
}

// Depth-first in document order: each element is tested before its children, and the siblings
// after `from` are searched as well. Only the name is compared, never the namespace.
xmlNode* findElement(xmlNode* from, const char* localName) {
    for (xmlNode* node = from; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        if (xmlStrEqual(node->name, BAD_CAST localName)) return node;
        if (xmlNode* found = findElement(node->children, localName)) return found;
    }
    return nullptr;
}

xmlNode* findById(xmlNode* from, const QString& id) {
    const QByteArray wanted = id.toUtf8();
    for (xmlNode* node = from; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        // Only an "Id" attribute without a namespace matches, with exact case; the copy libxml2
        // returns must be freed whether or not it matches.
        if (xmlChar* value = xmlGetNoNsProp(node, BAD_CAST "Id")) {
            const bool match = xmlStrEqual(value, BAD_CAST wanted.constData());
            xmlFree(value);
            if (match) return node;
        }
        if (xmlNode* found = findById(node->children, id)) return found;
    }
    return nullptr;
}

QString nodeText(xmlNode* node) {
    if (!node) return {};
    xmlChar* content = xmlNodeGetContent(node);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return text;
}

QString childText(xmlNode* parent, const char* localName) {
    if (!parent) return {};
    for (xmlNode* node = parent->children; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, BAD_CAST localName)) return nodeText(node);
    }
    return {};
}

namespace {

// Walks from `node` up to `top` inclusive; the nearest declaration of the same prefix decides. If
// it redeclares the prefix with another URI, the answer is false, so the outer binding is still
// added.
bool declaredWithin(xmlNode* node, xmlNode* top, xmlNs* ns) {
    for (xmlNode* n = node; n; n = n->parent) {
        for (xmlNs* d = n->nsDef; d; d = d->next) {
            if (xmlStrEqual(d->prefix, ns->prefix)) return d == ns || xmlStrEqual(d->href, ns->href);
        }
        if (n == top) break;
    }
    return false;
}

// The namespaces the subtree uses but that an ancestor of `top` declares.
void inheritedNamespaces(xmlNode* node, xmlNode* top, QList<xmlNs*>& found) {
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        // The element's own namespace and each attribute's namespace are checked; a null entry
        // means none and is skipped.
        QList<xmlNs*> used{node->ns};
        for (xmlAttr* a = node->properties; a; a = a->next) used << a->ns;
        for (xmlNs* ns : used) {
            if (!ns || declaredWithin(node, top, ns)) continue;
            // Deduplicated by prefix: the first binding found for a prefix is the one emitted.
            const bool known = std::any_of(found.begin(), found.end(),
                                           [&](xmlNs* f) { return xmlStrEqual(f->prefix, ns->prefix); });
            if (!known) found << ns;
        }
        inheritedNamespaces(node->children, top, found);
        // At the top element, stop, so that its following siblings are never scanned.
        if (node == top) break;
    }
}

}  // namespace

QByteArray elementText(xmlNode* element) {
    // The element exactly as it stands: a signature inside it covers its text under inclusive C14N, so
    // only the namespace declarations it needs from its ancestors are added, and nothing else changes.
    std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> buffer(xmlBufferCreate(), xmlBufferFree);
    // Level 0 and no formatting keep the original whitespace and layout.
    xmlNodeDump(buffer.get(), element->doc, element, 0, 0);
    QByteArray text(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())), xmlBufferLength(buffer.get()));
    QList<xmlNs*> inherited;
    inheritedNamespaces(element, element, inherited);
    QByteArray declarations;
    for (xmlNs* ns : inherited) {
        declarations += ns->prefix ? QByteArray(" xmlns:" + QByteArray(reinterpret_cast<const char*>(ns->prefix)))
                                   : QByteArray(" xmlns");
        // The URI is escaped so a quote or ampersand cannot break the attribute value.
        declarations += "=\"" + QString::fromUtf8(reinterpret_cast<const char*>(ns->href)).toHtmlEscaped().toUtf8() + "\"";
    }
    if (!declarations.isEmpty()) {
        // The declarations go right after the element name: for "<infEvento Id=...>" the scan
        // stops at index 10, giving "<infEvento xmlns=\"...\" Id=...>".
        qsizetype at = 1;
        while (at < text.size() && !std::strchr(" \t\r\n/>", text.at(at))) ++at;
        text.insert(at, declarations);
    }
    return text;
}

QByteArray documentText(xmlDoc* doc, bool declaration) {
    QByteArray text;
    if (declaration) text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> buffer(xmlBufferCreate(), xmlBufferFree);
    // Only the root element is written, so comments or processing instructions outside it are
    // dropped.
    xmlNodeDump(buffer.get(), doc, xmlDocGetRootElement(doc), 0, 0);
    text.append(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())), xmlBufferLength(buffer.get()));
    return text;
}

}  // namespace kq::dfe::xml

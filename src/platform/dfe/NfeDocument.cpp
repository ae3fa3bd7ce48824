#include "dfe/NfeDocument.h"

#include <libxml/tree.h>

#include <cstring>

namespace kq::dfe {

namespace {

std::string_view view(const xmlChar* text) {
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool hasName(const xmlNode* node, std::string_view name) {
    return node->type == XML_ELEMENT_NODE && view(node->name) == name;
}

}  // namespace

std::string_view NfeElement::name() const { return node_ ? view(node_->name) : std::string_view(); }

NfeElement NfeElement::child(std::string_view name) const {
    if (!node_) return {};
    for (const xmlNode* c = node_->children; c; c = c->next)
        if (hasName(c, name)) return NfeElement(c);
    return {};
}

std::vector<NfeElement> NfeElement::children(std::string_view name) const {
    std::vector<NfeElement> result;
    if (!node_) return result;
    for (const xmlNode* c = node_->children; c; c = c->next)
        if (hasName(c, name)) result.emplace_back(c);
    return result;
}

NfeElement NfeElement::firstChild() const {
    if (!node_) return {};
    for (const xmlNode* c = node_->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) return NfeElement(c);
    return {};
}

std::string_view NfeElement::text() const {
    if (!node_) return {};
    // The loader merges CDATA into text and the parser keeps one text node for a leaf's content; an
    // element with element children has no text of its own.
    for (const xmlNode* c = node_->children; c; c = c->next) {
        if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
            const std::string_view text = trimmed(view(c->content));
            if (!text.empty()) return text;
        }
    }
    return {};
}

std::string_view NfeElement::attribute(std::string_view name) const {
    if (!node_) return {};
    for (const xmlAttr* a = node_->properties; a; a = a->next) {
        if (view(a->name) == name && a->children && a->children->type == XML_TEXT_NODE)
            return trimmed(view(a->children->content));
    }
    return {};
}

std::shared_ptr<_xmlDoc> adoptXmlTree(_xmlDoc* doc) {
    return std::shared_ptr<_xmlDoc>(doc, [](xmlDoc* d) {
        if (d) xmlFreeDoc(d);
    });
}

}  // namespace kq::dfe

#pragma once

#include <memory>
#include <string_view>
#include <vector>

struct _xmlNode;
struct _xmlDoc;

namespace kq::dfe {

// A read-only view of one element of a loaded NF-e. Elements are matched by their local name, so a
// document written with or without the portal's namespace reads alike. A null view answers empty texts
// and null children, so paths can be chained without checks: doc.infNFe.child("ide").text("nNF").
class NfeElement {
public:
    NfeElement() = default;
    explicit NfeElement(const _xmlNode* node) : node_(node) {}

    bool isNull() const { return node_ == nullptr; }
    explicit operator bool() const { return node_ != nullptr; }
    std::string_view name() const;

    // The first child element with this local name.
    NfeElement child(std::string_view name) const;
    // Every child element with this local name, in document order.
    std::vector<NfeElement> children(std::string_view name) const;
    // The first child element, whatever its name (the one group inside "ICMS", "PIS", ...).
    NfeElement firstChild() const;

    // The element's text with surrounding blanks removed; empty for a null or empty element. The view
    // points into the document and lives as long as it does.
    std::string_view text() const;
    std::string_view text(std::string_view childName) const { return child(childName).text(); }
    std::string_view attribute(std::string_view name) const;

    const _xmlNode* node() const { return node_; }

private:
    const _xmlNode* node_ = nullptr;
};

// One NF-e or NFC-e: its `infNFe` and, for a file that carries the authorisation beside it (`nfeProc`),
// the protocol's `infProt` (null otherwise).
struct NfeDocument {
    NfeElement infNFe;
    NfeElement infProt;
};

// The documents of one file and the parsed tree their views point into.
class NfeFile {
public:
    NfeFile() = default;
    NfeFile(std::shared_ptr<_xmlDoc> tree, std::vector<NfeDocument> documents)
        : tree_(std::move(tree)), documents_(std::move(documents)) {}

    const std::vector<NfeDocument>& documents() const { return documents_; }

private:
    std::shared_ptr<_xmlDoc> tree_;
    std::vector<NfeDocument> documents_;
};

// Owns a libxml2 tree (frees it with xmlFreeDoc).
std::shared_ptr<_xmlDoc> adoptXmlTree(_xmlDoc* doc);

}  // namespace kq::dfe

#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kq::dfe {

// The elements of one loaded file, stored compactly: a document of some hundred elements takes a few
// allocations, which is what lets a month of NFC-e files be read in seconds. Built by the loaders
// (NfeXmlLoader, NfeTxtReader) and read through NfeElement.
class NfeTree {
public:
    static constexpr int kNone = -1;

    explicit NfeTree(size_t expectedBytes = 0);

    // Adds an element as the last child of `parent` (kNone for the root) and answers its index.
    int addElement(int parent, std::string_view name);
    // Appends to the element's text (the parser may deliver a text in pieces).
    void appendText(int element, std::string_view text);
    void addAttribute(int element, std::string_view name, std::string_view value);
    // The last child of `parent` with this name, or kNone.
    int lastChild(int parent, std::string_view name) const;
    int elementCount() const { return int(nodes_.size()); }
    // Every element as one line "depth name [attribute=value ...] |text|", texts as stored (untrimmed):
    // lets two ways of reading a file be compared.
    std::string outline() const;

private:
    friend class NfeElement;
    struct Span {
        unsigned offset = 0, size = 0;
    };
    struct Node {
        Span name, text;
        int firstChild = kNone, lastChild = kNone, nextSibling = kNone, firstAttribute = kNone;
    };
    struct Attribute {
        Span name, value;
        int next = kNone;
    };

    Span store(std::string_view text);
    std::string_view view(Span span) const { return std::string_view(chars_).substr(span.offset, span.size); }

    std::vector<Node> nodes_;
    std::vector<Attribute> attributes_;
    std::string chars_;  // names, texts and attribute values
};

// A read-only view of one element of a loaded NF-e. Elements are matched by their local name, so a
// document written with or without the portal's namespace reads alike. A null view answers empty texts
// and null children, so paths can be chained without checks: doc.infNFe.child("ide").text("nNF").
class NfeElement {
public:
    NfeElement() = default;
    NfeElement(const NfeTree* tree, int index) : tree_(index == NfeTree::kNone ? nullptr : tree), index_(index) {}

    bool isNull() const { return tree_ == nullptr; }
    explicit operator bool() const { return tree_ != nullptr; }
    std::string_view name() const;

    // The first child element with this local name.
    NfeElement child(std::string_view name) const;
    // Every child element with this local name, in document order.
    std::vector<NfeElement> children(std::string_view name) const;
    // The first child element, whatever its name (the one group inside "ICMS", "PIS", ...).
    NfeElement firstChild() const;

    // The element's text with surrounding blanks removed; empty for a null or empty element. The view
    // lives as long as the file's NfeTree.
    std::string_view text() const;
    std::string_view text(std::string_view childName) const { return child(childName).text(); }
    std::string_view attribute(std::string_view name) const;

private:
    const NfeTree::Node& node() const { return tree_->nodes_[size_t(index_)]; }

    const NfeTree* tree_ = nullptr;
    int index_ = NfeTree::kNone;
};

// One NF-e or NFC-e: its `infNFe` and, for a file that carries the authorisation beside it (`nfeProc`),
// the protocol's `infProt` (null otherwise).
struct NfeDocument {
    NfeElement infNFe;
    NfeElement infProt;
};

// An event of the authority about a document (`procEventoNFe`): the event as sent (`evento/infEvento`:
// `chNFe`, `tpEvento`, `detEvento`) and the authority's answer (`retEvento/infEvento`: `cStat`, `nProt`).
struct NfeEvent {
    NfeElement infEvento;
    NfeElement retInfEvento;
};

// The documents and events of one file and the tree their views point into.
class NfeFile {
public:
    NfeFile() = default;
    NfeFile(std::shared_ptr<const NfeTree> tree, std::vector<NfeDocument> documents, std::vector<NfeEvent> events = {})
        : tree_(std::move(tree)), documents_(std::move(documents)), events_(std::move(events)) {}

    const std::vector<NfeDocument>& documents() const { return documents_; }
    const std::vector<NfeEvent>& events() const { return events_; }

private:
    std::shared_ptr<const NfeTree> tree_;
    std::vector<NfeDocument> documents_;
    std::vector<NfeEvent> events_;
};

}  // namespace kq::dfe

/*
 * Stores a parsed NF-e as flat vectors of nodes and attributes plus one character buffer, which
 * names, texts and values refer to by offset and size. Loaders build the tree top-down with
 * addElement, appendText and addAttribute. NfeElement reads it by following the firstChild and
 * nextSibling indices. Spans are indices, so a growing buffer keeps them valid, but string_views
 * returned by view() last only until the buffer reallocates.
 */
#include "dfe/NfeDocument.h"

#include "base/Error.h"

#include <limits>

namespace kq::dfe {

namespace {

// Only ASCII space, tab, newline and carriage return count as blanks.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

NfeTree::NfeTree(size_t expectedBytes) {
    // An NF-e holds roughly one element for every 30 bytes of XML and keeps about half its bytes as text.
    nodes_.reserve(expectedBytes / 30 + 16);
    chars_.reserve(expectedBytes / 2 + 64);
}

NfeTree::Span NfeTree::store(std::string_view text) {
    // Spans hold unsigned offsets, so input that would push the buffer past the unsigned maximum
    // is refused.
    if (chars_.size() + text.size() > std::numeric_limits<unsigned>::max())
        throw Error(QStringLiteral("Arquivo de NF-e grande demais para ler"));
    // The offset is taken before the append, so it points at the start of the new text.
    const Span span{unsigned(chars_.size()), unsigned(text.size())};
    chars_.append(text);
    return span;
}

int NfeTree::addElement(int parent, std::string_view name) {
    const int index = int(nodes_.size());
    Node node;
    node.name = store(name);
    nodes_.push_back(node);
    // The root has no parent to link to. Keeping lastChild lets a child be appended without
    // walking its siblings.
    if (parent != kNone) {
        Node& p = nodes_[size_t(parent)];
        if (p.lastChild == kNone)
            p.firstChild = index;
        else
            nodes_[size_t(p.lastChild)].nextSibling = index;
        p.lastChild = index;
    }
    return index;
}

void NfeTree::appendText(int element, std::string_view text) {
    Span& span = nodes_[size_t(element)].text;
    if (span.size == 0) {
        span = store(text);
    } else if (span.offset + span.size == chars_.size()) {
        store(text);
        span.size += unsigned(text.size());
    } else {
        // Text split around a child element: gather both pieces at the end.
        const std::string earlier(view(span));
        const Span joined = store(earlier);
        store(text);
        // For example, "ab" at offset 10, then a child name, then "cd": "ab" is copied to the end
        // with "cd" after it, and the span covers "abcd". The old bytes stay unused.
        nodes_[size_t(element)].text = Span{joined.offset, joined.size + unsigned(text.size())};
    }
}

void NfeTree::addAttribute(int element, std::string_view name, std::string_view value) {
    // Each attribute is put at the front of its element's list, so the list runs newest first.
    Attribute attribute{store(name), store(value), nodes_[size_t(element)].firstAttribute};
    nodes_[size_t(element)].firstAttribute = int(attributes_.size());
    attributes_.push_back(attribute);
}

int NfeTree::lastChild(int parent, std::string_view name) const {
    int found = kNone;
    // The loop does not stop at a match, so the last matching child is returned.
    for (int c = nodes_[size_t(parent)].firstChild; c != kNone; c = nodes_[size_t(c)].nextSibling)
        if (view(nodes_[size_t(c)].name) == name) found = c;
    return found;
}

std::string NfeTree::outline() const {
    std::string out;
    // One pass is enough because a child always has a higher index than its parent, so the
    // parent's depth is set before the child is reached.
    std::vector<int> depth(nodes_.size(), 0);
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const Node& node = nodes_[i];
        for (int c = node.firstChild; c != kNone; c = nodes_[size_t(c)].nextSibling) depth[size_t(c)] = depth[i] + 1;
        out += std::to_string(depth[i]) + ' ';
        out += view(node.name);
        std::vector<const Attribute*> attributes;
        for (int a = node.firstAttribute; a != kNone; a = attributes_[size_t(a)].next) attributes.push_back(&attributes_[size_t(a)]);
        // The list is walked backwards to print attributes in the order they were added.
        for (auto it = attributes.rbegin(); it != attributes.rend(); ++it) {
            out += ' ';
            out += view((*it)->name);
            out += '=';
            out += view((*it)->value);
        }
        out += " |";
        out += view(node.text);
        out += "|\n";
    }
    return out;
}

std::string_view NfeElement::name() const { return tree_ ? tree_->view(node().name) : std::string_view(); }

NfeElement NfeElement::child(std::string_view name) const {
    if (!tree_) return {};
    for (int c = node().firstChild; c != NfeTree::kNone; c = tree_->nodes_[size_t(c)].nextSibling)
        if (tree_->view(tree_->nodes_[size_t(c)].name) == name) return NfeElement(tree_, c);
    return {};
}

std::vector<NfeElement> NfeElement::children(std::string_view name) const {
    std::vector<NfeElement> result;
    if (!tree_) return result;
    for (int c = node().firstChild; c != NfeTree::kNone; c = tree_->nodes_[size_t(c)].nextSibling)
        if (tree_->view(tree_->nodes_[size_t(c)].name) == name) result.emplace_back(tree_, c);
    return result;
}

// An element without children has firstChild kNone, which the constructor turns into a null view.
NfeElement NfeElement::firstChild() const { return tree_ ? NfeElement(tree_, node().firstChild) : NfeElement(); }

std::string_view NfeElement::text() const { return tree_ ? trimmed(tree_->view(node().text)) : std::string_view(); }

std::string_view NfeElement::attribute(std::string_view name) const {
    if (!tree_) return {};
    // Attributes are kept newest first; the first of a repeated name is the one that counts.
    std::string_view found;
    bool seen = false;
    // The loop runs to the end of the list, so the last match visited, which is the earliest
    // added, is the one kept.
    for (int a = node().firstAttribute; a != NfeTree::kNone; a = tree_->attributes_[size_t(a)].next) {
        const auto& attribute = tree_->attributes_[size_t(a)];
        if (tree_->view(attribute.name) == name) {
            found = tree_->view(attribute.value);
            seen = true;
        }
    }
    return seen ? trimmed(found) : std::string_view();
}

}  // namespace kq::dfe

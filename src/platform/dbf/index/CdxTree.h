#pragma once

#include "dbf/index/CdxNode.h"
#include "dbf/index/PageFile.h"
#include "dbf/index/TagTree.h"

#include <functional>
#include <optional>

namespace kq::dbf::index {

// The B+tree of one tag (or of the tag directory) in a compound index: its header block at `headerOffset`
// holds the root pointer. Entries are kept in the tag's order; nodes split when full and disappear when
// emptied, with their neighbours' links and their parents' keys kept right.
class CdxTree : public TagTree {
public:
    CdxTree(PageFile& file, quint32 headerOffset, CdxLayout layout, bool descending);

    const CdxLayout& layout() const { return layout_; }
    void insert(const IndexEntry& entry) override;
    bool remove(const IndexEntry& entry) override;
    void walk(const std::function<bool(const IndexEntry&)>& visit) override;
    void scanFrom(QByteArrayView probe, const std::function<bool(const IndexEntry&)>& visit) override;
    // Fills an empty tree with entries already in the tag's order, leaves packed full.
    void build(const IndexEntries& sorted);
    // Makes an empty tree: a root leaf.
    void reset();

private:
    struct Step {
        quint32 offset;
        CdxNode node;
        int child;  // index of the entry followed into the next level
    };
    using Path = std::vector<Step>;

    quint32 root();
    void setRoot(quint32 offset);
    CdxNode load(quint32 offset);
    void store(quint32 offset, const CdxNode& node);
    Path descend(const std::function<bool(const IndexEntry&)>& goesHere);
    void commit(Path& path, int level);
    void split(Path& path, int level);
    void dropChild(Path& path, int level);
    void relink(quint32 offset, bool leftSide, quint32 to);
    // Nodes come from the file's free list (its head in the file's header, each free node holding the next
    // one's offset in its first bytes) before the file grows; emptied nodes go back to it.
    quint32 newNode();
    void freeNode(quint32 offset);
    void visitFrom(quint32 leaf, int index, const std::function<bool(const IndexEntry&)>& visit);

    PageFile& file_;
    quint32 header_;
    CdxLayout layout_;
    bool descending_;
};

}  // namespace kq::dbf::index

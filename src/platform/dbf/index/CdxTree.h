#pragma once

#include "dbf/index/CdxNode.h"
#include "dbf/index/PageFile.h"
#include "dbf/index/TagTree.h"

#include <array>
#include <functional>
#include <optional>
#include <unordered_map>

namespace kq::dbf::index {

// The B+tree of one tag (or of the tag directory) in a compound index: its header block at `headerOffset`
// holds the root pointer. Entries are kept in the tag's order; nodes split when full and disappear when
// emptied, with their neighbours' links and their parents' keys kept right.
// Nodes a change reads stay decoded, and changed ones are encoded into their pages only when the file is
// flushed, so that a run of changes to the same nodes decodes and encodes each of them once.
class CdxTree : public TagTree, private PendingBlocks {
public:
    CdxTree(PageFile& file, quint32 headerOffset, CdxLayout layout, bool descending);
    ~CdxTree() override;
    CdxTree(const CdxTree&) = delete;
    CdxTree& operator=(const CdxTree&) = delete;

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
    // A decoded node the tree holds until its page is written or the file's blocks are dropped.
    struct Kept {
        CdxNode node;
        bool changed = false;  // its page is written at the next flush
    };
    struct Step {
        quint32 offset;
        Kept* kept;
        int child;  // index of the entry followed into the next level
        CdxNode& node() const { return kept->node; }
    };
    // The steps from the root to a leaf, held in place: a descent makes no allocation.
    class Path {
    public:
        static constexpr size_t kMaxDepth = 64;  // a deeper descent is a cycle between nodes
        bool full() const { return size_ == kMaxDepth; }
        void push_back(const Step& step) { steps_[size_++] = step; }
        size_t size() const { return size_; }
        const Step& operator[](size_t level) const { return steps_[level]; }
        const Step& back() const { return steps_[size_ - 1]; }

    private:
        std::array<Step, kMaxDepth> steps_{};
        size_t size_ = 0;
    };

    void writePending() override;
    void dropPending() override;
    bool hasPending() const override { return !changed_.empty(); }

    quint32 root();
    void setRoot(quint32 offset);
    CdxNode decode(quint32 offset);
    // The decoded node at `offset`, kept until the tree's pages are written or dropped.
    Kept& keep(quint32 offset);
    // `node` taken into the tree at `offset`, its page written at the next flush.
    CdxNode& keepNew(quint32 offset, CdxNode node);
    void markChanged(quint32 offset, Kept& kept);
    // Forgets the node at `offset`, written or not.
    void drop(quint32 offset);
    void writePage(quint32 offset, const CdxNode& node);
    // Writes a node's page at once, for nodes the tree does not keep (building).
    void store(quint32 offset, const CdxNode& node);
    // The path to the leaf where the first entry for which `goesHere` holds is, or would be.
    template <typename GoesHere>
    Path descend(const GoesHere& goesHere);
    void commit(Path& path, int level);
    void split(Path& path, int level);
    void dropChild(Path& path, int level);
    void relink(quint32 offset, bool leftSide, quint32 to);
    // Nodes come from the file's free list (its head in the file's header, each free node holding the next
    // one's offset in its first bytes) before the file grows; emptied nodes go back to it.
    quint32 newNode();
    void freeNode(quint32 offset);
    void visitFrom(quint32 leaf, size_t index, const std::function<bool(const IndexEntry&)>& visit);

    PageFile& file_;
    quint32 header_;
    CdxLayout layout_;
    bool descending_;
    std::unordered_map<quint32, Kept> kept_;  // references stay valid while others are added
    std::vector<std::pair<quint32, Kept*>> changed_;
};

}  // namespace kq::dbf::index

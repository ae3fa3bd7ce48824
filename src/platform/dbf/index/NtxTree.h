#pragma once

#include "dbf/index/NtxPage.h"
#include "dbf/index/PageFile.h"
#include "dbf/index/TagTree.h"

namespace kq::dbf::index {

// The B-tree of a Clipper index. Pages split in halves when full; a page that falls under half full
// borrows from a neighbour or merges with it, and an emptied root gives way to its only child.
class NtxTree : public TagTree {
public:
    NtxTree(PageFile& file, NtxLayout layout, bool descending);

    void insert(const IndexEntry& entry) override;
    bool remove(const IndexEntry& entry) override;
    void walk(const std::function<bool(const IndexEntry&)>& visit) override;
    void scanFrom(QByteArrayView probe, const std::function<bool(const IndexEntry&)>& visit) override;
    // Fills a new file's tree with entries already in the tag's order, bottom-up: pages full, one entry
    // between neighbours going up a level.
    void build(const IndexEntries& sorted);

private:
    struct Split {
        IndexEntry middle;
        quint32 right;
    };
    quint32 root();
    void setRoot(quint32 offset);
    NtxPage load(quint32 offset);
    void store(quint32 offset, const NtxPage& page);
    size_t position(const NtxPage& page, const IndexEntry& entry) const;
    std::optional<Split> insertInto(quint32 offset, const IndexEntry& entry);
    bool removeFrom(quint32 offset, const IndexEntry& entry);
    IndexEntry removeLast(quint32 offset);
    void refill(NtxPage& parent, size_t child);
    // Pages come from the file's list of unused pages (its head in the header, each unused page holding the
    // next one's offset as its first child) before the file grows; emptied pages go back to it.
    quint32 newPage();
    void freePage(quint32 offset);
    bool scan(quint32 offset, QByteArrayView probe, bool bounded, const std::function<bool(const IndexEntry&)>& visit,
              int depth);

    PageFile& file_;
    NtxLayout layout_;
    bool descending_;
};

}  // namespace kq::dbf::index

#pragma once

#include "dbf/index/IndexEntry.h"

namespace kq::dbf::index {

constexpr int kNtxPageSize = 1024;

// One 1024-byte page of a Clipper index: a B-tree node whose keys sit between its children. A leaf's
// children are all zero. The page keeps a table of item offsets, and the item at position `count` holds only
// the rightmost child.
struct NtxPage {
    IndexEntries entries;
    std::vector<quint32> children;  // entries.size() + 1 page offsets (0 in a leaf)

    bool isLeaf() const { return children.empty() || children[0] == 0; }
};

struct NtxLayout {
    int keyLength = 10;

    int itemSize() const { return keyLength + 8; }
    // Keys a page holds (even, so that a page splits in two halves).
    int maxItems() const { return ((kNtxPageSize - 2) / (keyLength + 10) - 1) & ~1; }
    int halfPage() const { return maxItems() / 2; }
    NtxPage decode(const QByteArray& page) const;
    QByteArray encode(const NtxPage& page) const;
};

}  // namespace kq::dbf::index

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
    int maxItems = 0;  // keys a page holds, as the file's header says

    explicit NtxLayout(int length, int capacity = 0) : keyLength(length), maxItems(capacity ? capacity : capacityFor(length)) {}
    // The capacity of a new file: what fits with the offset table, even so that a page splits in halves.
    static int capacityFor(int keyLength) { return ((kNtxPageSize - 2) / (keyLength + 10) - 1) & ~1; }
    int itemSize() const { return keyLength + 8; }
    int halfPage() const { return maxItems / 2; }
    NtxPage decode(const QByteArray& page) const;
    QByteArray encode(const NtxPage& page) const;
};

}  // namespace kq::dbf::index

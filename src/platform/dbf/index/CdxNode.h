#pragma once

#include "dbf/index/IndexEntry.h"

namespace kq::dbf::index {

constexpr int kCdxPageSize = 512;
constexpr quint32 kCdxNone = 0xFFFFFFFFu;

// One 512-byte node of a compact index. Interior nodes hold, for each child, the child's last entry;
// leaf nodes hold the entries themselves, compressed.
struct CdxNode {
    enum Attribute : quint16 { Interior = 0, Root = 1, Leaf = 2 };
    quint16 attributes = Leaf;
    quint32 left = kCdxNone;
    quint32 right = kCdxNone;
    IndexEntries entries;
    std::vector<quint32> children;  // interior nodes only, one per entry
    // A leaf's size as it would be encoded: the key bytes stored and the highest record number, kept by
    // CdxLayout::insertIntoLeaf and eraseFromLeaf; -1 (not known) after any other change to the entries.
    mutable int keyBytes = -1;
    mutable quint32 maxRecno = 0;

    bool isLeaf() const { return (attributes & Leaf) != 0; }
};

// Node layout of one tag: its key length and the byte leaf nodes leave out at the end of keys.
struct CdxLayout {
    int keyLength = 10;
    char pad = ' ';

    int interiorCapacity() const { return (kCdxPageSize - 12) / (keyLength + 8); }
    CdxNode decode(const QByteArray& page) const;
    // Whether the node fits in one page.
    bool fits(const CdxNode& node) const;
    // Inserts into or erases from a leaf, keeping its size known from the neighbours of the change alone.
    void insertIntoLeaf(CdxNode& leaf, IndexEntries::iterator at, const IndexEntry& entry) const;
    void eraseFromLeaf(CdxNode& leaf, IndexEntries::iterator at) const;
    // Answers false, leaving `page` untouched, when the node does not fit in one page.
    bool encode(const CdxNode& node, QByteArray& page) const;
};

// Counts the bytes a leaf takes while entries are added in order, to fill leaves when building a tag.
class CdxLeafSizer {
public:
    explicit CdxLeafSizer(const CdxLayout& layout) : layout_(layout) {}
    // Adds `entry` when it still fits; answers whether it did.
    bool add(const IndexEntry& entry);
    void clear() { count_ = 0; keyBytes_ = 0; maxRecno_ = 0; previous_.clear(); }

private:
    const CdxLayout& layout_;
    int count_ = 0;
    int keyBytes_ = 0;
    quint32 maxRecno_ = 0;
    QByteArray previous_;
};

}  // namespace kq::dbf::index

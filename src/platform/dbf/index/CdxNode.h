#pragma once

#include "dbf/index/IndexEntry.h"

namespace kq::dbf::index {

constexpr int kCdxPageSize = 512;
constexpr quint32 kCdxNone = 0xFFFFFFFFu;

// One 512-byte node of a compact index. Interior nodes hold, for each child, the child's last entry;
// leaf nodes hold the entries themselves, compressed. The keys, all of the tag's key length, lie one after
// another in one buffer, so that a search or an encoding of the node reads memory in order.
class CdxNode {
public:
    enum Attribute : quint16 { Interior = 0, Root = 1, Leaf = 2 };

    explicit CdxNode(int keyLength = 0) : keyLength_(keyLength) {}

    quint16 attributes = Leaf;
    quint32 left = kCdxNone;
    quint32 right = kCdxNone;
    std::vector<quint32> children;  // interior nodes only, one per entry

    // How a leaf's entries are stored: for each, the bytes it repeats of the key before it and the padding
    // it leaves out; then the key bytes stored and the highest record number. Kept by CdxLayout as entries
    // come and go; `keyBytes` is -1 (not known) after any other change to the entries, see forgetPacking().
    struct Packing {
        quint16 dup = 0;
        quint16 trail = 0;
    };
    mutable std::vector<Packing> packing;
    mutable int keyBytes = -1;
    mutable quint32 maxRecno = 0;

    bool isLeaf() const { return (attributes & Leaf) != 0; }
    void forgetPacking() const {
        keyBytes = -1;
        packing.clear();
    }

    int keyLength() const { return keyLength_; }
    size_t size() const { return recnos_.size(); }
    bool empty() const { return recnos_.empty(); }
    QByteArrayView key(size_t i) const { return {keys_.data() + i * size_t(keyLength_), keyLength_}; }
    quint32 recno(size_t i) const { return recnos_[i]; }
    IndexEntry entry(size_t i) const { return {key(i).toByteArray(), recnos_[i]}; }
    // Copies of the entries, in order.
    IndexEntries entries() const;
    // Whether entry `i` is `key` and `recno`.
    bool holds(size_t i, QByteArrayView key, quint32 recno) const;

    // Changes to the entries. A key must be of the node's key length: keys of a tag all are.
    void append(QByteArrayView key, quint32 recno);
    void insert(size_t at, QByteArrayView key, quint32 recno);
    void replace(size_t at, QByteArrayView key, quint32 recno);
    void erase(size_t at);
    // Moves the entries from `first` on to the end of `to`.
    void moveTail(size_t first, CdxNode& to);
    void reserve(size_t count);
    // Adds an entry for `recno` at the end and answers its key's bytes, for the caller to fill.
    char* appendUnfilled(quint32 recno);

private:
    void checkLength(QByteArrayView key) const;

    int keyLength_ = 0;
    std::vector<char> keys_;
    std::vector<quint32> recnos_;
};

// Node layout of one tag: its key length and the byte leaf nodes leave out at the end of keys.
struct CdxLayout {
    int keyLength = 10;
    char pad = ' ';

    int interiorCapacity() const { return (kCdxPageSize - 12) / (keyLength + 8); }
    CdxNode emptyNode() const { return CdxNode(keyLength); }
    CdxNode decode(const QByteArray& page) const;
    // Whether the node fits in one page.
    bool fits(const CdxNode& node) const;
    // Inserts into or erases from a leaf, keeping its packing known from the neighbours of the change alone.
    void insertIntoLeaf(CdxNode& leaf, size_t at, const IndexEntry& entry) const;
    void eraseFromLeaf(CdxNode& leaf, size_t at) const;
    // Writes the node over `page` (made one page long); answers false, leaving `page` untouched, when the
    // node does not fit in one page.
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

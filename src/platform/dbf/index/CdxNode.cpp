#include "dbf/index/CdxNode.h"

#include "base/Error.h"
#include "dbf/Bytes.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace kq::dbf::index {
namespace {

constexpr int kLeafHeader = 24;
constexpr int kLeafSpace = kCdxPageSize - kLeafHeader;

int bitsFor(quint64 value) {
    int bits = 1;
    while (bits < 64 && (value >> bits) != 0) ++bits;
    return bits;
}

// The bit widths of a leaf's entry descriptors: record number, repeated-prefix count, trailing-pad count.
struct LeafBits {
    int recno = 0, dup = 0, trail = 0, bytes = 0;
    LeafBits(int keyLength, quint32 maxRecno) {
        dup = trail = bitsFor(quint64(keyLength));
        bytes = (bitsFor(maxRecno) + dup + trail + 7) / 8;
        recno = bytes * 8 - dup - trail;
    }
};

// Keys are compared eight bytes at a time: a leaf's size is counted on every change to it.
quint64 word(const char* p) {
    quint64 w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

int trailingPad(const QByteArray& key, char pad) {
    const char* p = key.constData();
    int n = int(key.size());
    const quint64 pads = 0x0101010101010101ull * uchar(pad);
    while (n >= 8 && word(p + n - 8) == pads) n -= 8;
    while (n > 0 && p[n - 1] == pad) --n;
    return int(key.size()) - n;
}

int sharedPrefix(const QByteArray& a, const QByteArray& b) {
    const int n = int(qMin(a.size(), b.size()));
    const char* pa = a.constData();
    const char* pb = b.constData();
    int i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= n; i += 8) {
            const quint64 diff = word(pa + i) ^ word(pb + i);
            if (diff) return i + std::countr_zero(diff) / 8;
        }
    }
    while (i < n && pa[i] == pb[i]) ++i;
    return i;
}

// Bytes of `key` a leaf stores after the prefix it shares with the previous key and before its padding.
struct Compressed {
    int dup = 0, trail = 0;
    // `previous` is null for the first key of a leaf.
    Compressed(const QByteArray* previous, const QByteArray& key, char pad) {
        trail = trailingPad(key, pad);
        dup = previous ? qMin(sharedPrefix(*previous, key), int(key.size()) - trail) : 0;
    }
    int stored(int keyLength) const { return keyLength - dup - trail; }
};

[[noreturn]] void corrupt() { throw Error(QStringLiteral("nó de folha com entradas fora da página")); }

void decodeLeaf(const uchar* p, int keyLength, char pad, CdxNode& node, int count) {
    const quint32 recMask = readLe32(p + 14);
    const int recBits = p[20], dupBits = p[21], bytes = p[23];
    const quint64 dupMask = p[18], trailMask = p[19];
    if (count == 0) return;
    if (bytes <= 0 || bytes > 8 || count > kLeafSpace / bytes) corrupt();
    node.entries.reserve(size_t(count));
    int dataEnd = kCdxPageSize;
    const char* previous = nullptr;
    for (int i = 0; i < count; ++i) {
        quint64 info = 0;
        for (int b = 0; b < bytes; ++b) info |= quint64(p[kLeafHeader + i * bytes + b]) << (8 * b);
        const quint32 recno = quint32(info) & recMask;
        const int dup = qMin(keyLength, int((info >> recBits) & dupMask));
        const int trail = int((info >> (recBits + dupBits)) & trailMask);
        const int stored = qMax(0, keyLength - dup - trail);
        dataEnd -= stored;
        if (dataEnd < kLeafHeader + count * bytes) corrupt();
        // The first key of a leaf repeats nothing.
        const int at = previous ? dup : 0;
        QByteArray key(keyLength, pad);
        if (at) std::memcpy(key.data(), previous, size_t(at));
        std::memcpy(key.data() + at, p + dataEnd, size_t(stored));
        node.entries.push_back({std::move(key), recno});
        previous = node.entries.back().key.constData();
    }
}

// The key bytes a leaf stores of its entries.
int leafKeyBytes(const CdxNode& node, int keyLength, char pad) {
    int stored = 0;
    const QByteArray* previous = nullptr;
    for (const IndexEntry& e : node.entries) {
        stored += Compressed(previous, e.key, pad).stored(keyLength);
        previous = &e.key;
    }
    return stored;
}

quint32 maxRecnoOf(const CdxNode& node) {
    quint32 maxRecno = 0;
    for (const IndexEntry& e : node.entries) maxRecno = qMax(maxRecno, e.recno);
    return maxRecno;
}

bool encodeLeaf(const CdxNode& node, int keyLength, char pad, QByteArray& page) {
    const LeafBits bits(keyLength, maxRecnoOf(node));
    // A leaf changed through insertIntoLeaf/eraseFromLeaf knows its key bytes already.
    const int keyBytes = node.keyBytes >= 0 ? node.keyBytes : leafKeyBytes(node, keyLength, pad);
    const int used = int(node.entries.size()) * bits.bytes + keyBytes;
    if (used > kLeafSpace) return false;
    uchar* p = reinterpret_cast<uchar*>(page.data());
    std::fill(p + 12, p + kCdxPageSize, uchar(0));
    writeLe16(p + 12, quint16(kLeafSpace - used));
    writeLe32(p + 14, bits.recno >= 32 ? 0xFFFFFFFFu : ((quint32(1) << bits.recno) - 1));
    p[18] = uchar((1 << bits.dup) - 1);
    p[19] = uchar((1 << bits.trail) - 1);
    p[20] = uchar(bits.recno);
    p[21] = uchar(bits.dup);
    p[22] = uchar(bits.trail);
    p[23] = uchar(bits.bytes);
    int dataEnd = kCdxPageSize;
    for (size_t i = 0; i < node.entries.size(); ++i) {
        const Compressed c(i ? &node.entries[i - 1].key : nullptr, node.entries[i].key, pad);
        const quint64 info = quint64(node.entries[i].recno) | (quint64(c.dup) << bits.recno) |
                             (quint64(c.trail) << (bits.recno + bits.dup));
        for (int b = 0; b < bits.bytes; ++b) p[kLeafHeader + int(i) * bits.bytes + b] = uchar(info >> (8 * b));
        const int stored = c.stored(keyLength);
        dataEnd -= stored;
        std::memcpy(p + dataEnd, node.entries[i].key.constData() + c.dup, size_t(stored));
    }
    return true;
}

}  // namespace

CdxNode CdxLayout::decode(const QByteArray& page) const {
    const uchar* p = reinterpret_cast<const uchar*>(page.constData());
    CdxNode node;
    node.attributes = readLe16(p);
    const int count = readLe16(p + 2);
    node.left = readLe32(p + 4);
    node.right = readLe32(p + 8);
    if (node.isLeaf()) {
        decodeLeaf(p, keyLength, pad, node, count);
        return node;
    }
    const int step = keyLength + 8;
    for (int i = 0; i < count && 12 + (i + 1) * step <= kCdxPageSize; ++i) {
        const uchar* item = p + 12 + i * step;
        node.entries.push_back({QByteArray(reinterpret_cast<const char*>(item), keyLength), readBe32(item + keyLength)});
        node.children.push_back(readBe32(item + keyLength + 4));
    }
    return node;
}

bool CdxLayout::fits(const CdxNode& node) const {
    if (!node.isLeaf()) return int(node.entries.size()) <= interiorCapacity();
    if (node.keyBytes < 0) {
        node.keyBytes = leafKeyBytes(node, keyLength, pad);
        node.maxRecno = maxRecnoOf(node);
    }
    // The highest record number may be one an erased entry had: a count that errs on the large side.
    return int(node.entries.size()) * LeafBits(keyLength, node.maxRecno).bytes + node.keyBytes <= kLeafSpace;
}

namespace {

// The key bytes stored for `key` after `previous` (none for the first key of a leaf).
int storedAfter(const IndexEntry* previous, const IndexEntry& entry, int keyLength, char pad) {
    return Compressed(previous ? &previous->key : nullptr, entry.key, pad).stored(keyLength);
}

}  // namespace

void CdxLayout::insertIntoLeaf(CdxNode& leaf, IndexEntries::iterator at, const IndexEntry& entry) const {
    if (leaf.keyBytes >= 0) {
        const IndexEntry* previous = at == leaf.entries.begin() ? nullptr : &*std::prev(at);
        int delta = storedAfter(previous, entry, keyLength, pad);
        if (at != leaf.entries.end()) {
            delta += storedAfter(&entry, *at, keyLength, pad) - storedAfter(previous, *at, keyLength, pad);
        }
        leaf.keyBytes += delta;
        leaf.maxRecno = qMax(leaf.maxRecno, entry.recno);
    }
    leaf.entries.insert(at, entry);
}

void CdxLayout::eraseFromLeaf(CdxNode& leaf, IndexEntries::iterator at) const {
    if (leaf.keyBytes >= 0) {
        const IndexEntry* previous = at == leaf.entries.begin() ? nullptr : &*std::prev(at);
        const auto next = std::next(at);
        int delta = -storedAfter(previous, *at, keyLength, pad);
        if (next != leaf.entries.end()) {
            delta += storedAfter(previous, *next, keyLength, pad) - storedAfter(&*at, *next, keyLength, pad);
        }
        leaf.keyBytes += delta;
    }
    leaf.entries.erase(at);
}

bool CdxLayout::encode(const CdxNode& node, QByteArray& page) const {
    if (!node.isLeaf() && int(node.entries.size()) > interiorCapacity()) return false;
    QByteArray out(kCdxPageSize, '\0');
    if (node.isLeaf()) {
        if (!encodeLeaf(node, keyLength, pad, out)) return false;
    } else {
        for (size_t i = 0; i < node.entries.size(); ++i) {
            uchar* item = reinterpret_cast<uchar*>(out.data()) + 12 + int(i) * (keyLength + 8);
            std::memcpy(item, node.entries[i].key.constData(), size_t(keyLength));
            writeBe32(item + keyLength, node.entries[i].recno);
            writeBe32(item + keyLength + 4, node.children[i]);
        }
    }
    uchar* p = reinterpret_cast<uchar*>(out.data());
    writeLe16(p, node.attributes);
    writeLe16(p + 2, quint16(node.entries.size()));
    writeLe32(p + 4, node.left);
    writeLe32(p + 8, node.right);
    page = out;
    return true;
}

bool CdxLeafSizer::add(const IndexEntry& entry) {
    const quint32 maxRecno = qMax(maxRecno_, entry.recno);
    const Compressed c(count_ ? &previous_ : nullptr, entry.key, layout_.pad);
    const int keyBytes = keyBytes_ + c.stored(layout_.keyLength);
    const LeafBits bits(layout_.keyLength, maxRecno);
    if ((count_ + 1) * bits.bytes + keyBytes > kLeafSpace) return false;
    ++count_;
    keyBytes_ = keyBytes;
    maxRecno_ = maxRecno;
    previous_ = entry.key;
    return true;
}

}  // namespace kq::dbf::index

/*
 * Converts index tree nodes between their in-memory form and a page. In memory a node is a flat
 * array of fixed-length keys beside their record numbers. Interior pages store each key with a
 * big-endian record number and child number. Leaf pages compress each key by leaving out the
 * prefix it shares with the key before it and its trailing pad, with bit-packed descriptors
 * growing from the front and key bytes from the back. A leaf's packing and size are computed
 * lazily by pack and then kept current by insertIntoLeaf and eraseFromLeaf, so fits can be asked
 * after each change; CdxLeafSizer does the same sum while a leaf is built.
 */
#include "dbf/index/CdxNode.h"

#include "base/Error.h"
#include "dbf/Bytes.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace kq::dbf::index {
namespace {

constexpr int kLeafHeader = 24;
// Bytes after the leaf header, shared by the descriptors and the stored key bytes.
constexpr int kLeafSpace = kCdxPageSize - kLeafHeader;

// Fewest bits that hold the value, at least one: 10 needs 4 and 0 needs 1.
int bitsFor(quint64 value) {
    int bits = 1;
    while (bits < 64 && (value >> bits) != 0) ++bits;
    return bits;
}

// The bit widths of a leaf's entry descriptors: record number, repeated-prefix count, trailing-pad count.
struct LeafBits {
    int recno = 0, dup = 0, trail = 0, bytes = 0;
    // The prefix and pad counts each get enough bits to hold the key length, the descriptor is
    // rounded up to whole bytes, and the record number takes every bit left. With key length 10
    // and highest record 1000, that gives 4 and 4 bits plus 10, so 18 bits round up to 3 bytes and
    // the record number gets 16 bits.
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

// Counts pad bytes at the end of the key, eight at a time and then one by one. For "ABC" padded to
// 10 with spaces, the word at byte 2 holds 'C', so the byte loop strips 7.
int trailingPad(QByteArrayView key, char pad) {
    const char* p = key.constData();
    int n = int(key.size());
    const quint64 pads = 0x0101010101010101ull * uchar(pad);
    while (n >= 8 && word(p + n - 8) == pads) n -= 8;
    while (n > 0 && p[n - 1] == pad) --n;
    return int(key.size()) - n;
}

int sharedPrefix(QByteArrayView a, QByteArrayView b) {
    const int n = int(qMin(a.size(), b.size()));
    const char* pa = a.constData();
    const char* pb = b.constData();
    int i = 0;
    // On a little-endian machine the lowest set bit of the XOR falls in the first differing byte,
    // so its bit index divided by 8 is that byte's offset in the word.
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= n; i += 8) {
            const quint64 diff = word(pa + i) ^ word(pb + i);
            if (diff) return i + std::countr_zero(diff) / 8;
        }
    }
    while (i < n && pa[i] == pb[i]) ++i;
    return i;
}

// How a leaf stores `key` after `previous` (empty for the first key of a leaf, which repeats nothing): the
// prefix it repeats and the padding it leaves out.
CdxNode::Packing packingOf(QByteArrayView previous, QByteArrayView key, char pad) {
    const int trail = trailingPad(key, pad);
    // The repeated prefix is capped so it never overlaps the trailing pad. An equal key "ABC"
    // padded to 10 gives dup 3 and trail 7, so it stores no bytes.
    const int dup = qMin(sharedPrefix(previous, key), int(key.size()) - trail);
    return {quint16(dup), quint16(trail)};
}

// How `key` is stored as the entry at `i` of `node`.
CdxNode::Packing packingAt(const CdxNode& node, size_t i, QByteArrayView key, char pad) {
    return packingOf(i ? node.key(i - 1) : QByteArrayView(), key, pad);
}

int storedBytes(CdxNode::Packing packing, int keyLength) { return keyLength - packing.dup - packing.trail; }

[[noreturn]] void corrupt() { throw Error(QStringLiteral("nó de folha com entradas fora da página")); }

void decodeLeaf(const uchar* p, int keyLength, char pad, CdxNode& node, int count) {
    // Leaf header fields: record mask at 14, prefix and pad masks at 18 and 19, record and prefix
    // widths at 20 and 21, and descriptor size at 23.
    const quint32 recMask = readLe32(p + 14);
    const int recBits = p[20], dupBits = p[21], bytes = p[23];
    const quint64 dupMask = p[18], trailMask = p[19];
    if (count == 0) return;
    // Refuses a descriptor size of zero or over eight bytes, and a descriptor table that would not
    // fit the page.
    if (bytes <= 0 || bytes > 8 || count > kLeafSpace / bytes) corrupt();
    node.reserve(size_t(count));
    int dataEnd = kCdxPageSize;
    for (int i = 0; i < count; ++i) {
        quint64 info = 0;
        for (int b = 0; b < bytes; ++b) info |= quint64(p[kLeafHeader + i * bytes + b]) << (8 * b);
        const int dup = qMin(keyLength, int((info >> recBits) & dupMask));
        const int trail = int((info >> (recBits + dupBits)) & trailMask);
        const int stored = qMax(0, keyLength - dup - trail);
        dataEnd -= stored;
        // Key bytes are packed backward from the page end and must not reach the descriptor table.
        if (dataEnd < kLeafHeader + count * bytes) corrupt();
        // The first key of a leaf repeats nothing.
        const int at = i ? dup : 0;
        char* key = node.appendUnfilled(quint32(info) & recMask);
        // keys_ is contiguous, so the previous key's bytes lie just before the new one.
        if (at) std::memcpy(key, key - keyLength, size_t(at));
        const int copied = qMin(stored, keyLength - at);
        std::memcpy(key + at, p + dataEnd, size_t(copied));
        std::fill(key + at + copied, key + keyLength, pad);
    }
}

// Works out how each entry of a leaf is stored, when that is not known yet.
void pack(const CdxNode& node, char pad) {
    // A negative keyBytes marks the packing as unknown; once computed, the insert and erase
    // helpers keep it current.
    if (node.keyBytes >= 0) return;
    node.packing.resize(node.size());
    node.keyBytes = 0;
    node.maxRecno = 0;
    for (size_t i = 0; i < node.size(); ++i) {
        node.packing[i] = packingAt(node, i, node.key(i), pad);
        node.keyBytes += storedBytes(node.packing[i], node.keyLength());
        node.maxRecno = qMax(node.maxRecno, node.recno(i));
    }
}

int leafBytes(const CdxNode& node) {
    // Every descriptor has the same width, which the highest record number sets.
    return int(node.size()) * LeafBits(node.keyLength(), node.maxRecno).bytes + node.keyBytes;
}

// Writes a packed leaf that fits over the page's bytes after its first 12.
void encodeLeaf(const CdxNode& node, uchar* p) {
    const int keyLength = node.keyLength();
    // The highest record number may be one an erased entry had: descriptors a little wider than needed.
    const LeafBits bits(keyLength, node.maxRecno);
    const int used = leafBytes(node);
    std::fill(p + 12, p + kCdxPageSize, uchar(0));
    writeLe16(p + 12, quint16(kLeafSpace - used));
    // A record field of 32 bits or more gets a full mask, because shifting 1 by 32 is undefined.
    writeLe32(p + 14, bits.recno >= 32 ? 0xFFFFFFFFu : ((quint32(1) << bits.recno) - 1));
    p[18] = uchar((1 << bits.dup) - 1);
    p[19] = uchar((1 << bits.trail) - 1);
    p[20] = uchar(bits.recno);
    p[21] = uchar(bits.dup);
    p[22] = uchar(bits.trail);
    p[23] = uchar(bits.bytes);
    // Descriptors go forward from byte 24, and each entry's unshared, unpadded bytes go backward
    // from the page end.
    int dataEnd = kCdxPageSize;
    uchar* descriptor = p + kLeafHeader;
    for (size_t i = 0; i < node.size(); ++i) {
        const CdxNode::Packing packing = node.packing[i];
        const quint64 info = quint64(node.recno(i)) | (quint64(packing.dup) << bits.recno) |
                             (quint64(packing.trail) << (bits.recno + bits.dup));
        for (int b = 0; b < bits.bytes; ++b) *descriptor++ = uchar(info >> (8 * b));
        const int stored = storedBytes(packing, keyLength);
        dataEnd -= stored;
        std::memcpy(p + dataEnd, node.key(i).data() + packing.dup, size_t(stored));
    }
}

}  // namespace

IndexEntries CdxNode::entries() const {
    IndexEntries all;
    all.reserve(size());
    for (size_t i = 0; i < size(); ++i) all.push_back(entry(i));
    return all;
}

bool CdxNode::holds(size_t i, QByteArrayView key, quint32 recno) const {
    return recnos_[i] == recno && this->key(i) == key;
}

void CdxNode::checkLength(QByteArrayView key) const {
    if (key.size() != keyLength_) {
        throw Error(QStringLiteral("Chave de %1 bytes num índice de chaves de %2.").arg(key.size()).arg(keyLength_));
    }
}

void CdxNode::append(QByteArrayView key, quint32 recno) {
    checkLength(key);
    keys_.insert(keys_.end(), key.begin(), key.end());
    recnos_.push_back(recno);
}

void CdxNode::insert(size_t at, QByteArrayView key, quint32 recno) {
    checkLength(key);
    keys_.insert(keys_.begin() + qsizetype(at) * keyLength_, key.begin(), key.end());
    recnos_.insert(recnos_.begin() + qsizetype(at), recno);
}

void CdxNode::replace(size_t at, QByteArrayView key, quint32 recno) {
    checkLength(key);
    std::copy(key.begin(), key.end(), keys_.begin() + qsizetype(at) * keyLength_);
    recnos_[at] = recno;
}

void CdxNode::erase(size_t at) {
    const auto first = keys_.begin() + qsizetype(at) * keyLength_;
    keys_.erase(first, first + keyLength_);
    recnos_.erase(recnos_.begin() + qsizetype(at));
}

// Moves the entries from first to the end onto the end of to; the key lengths must match because
// both arrays are flat.
void CdxNode::moveTail(size_t first, CdxNode& to) {
    if (to.keyLength_ != keyLength_) {
        throw Error(QStringLiteral("Nós de chaves de %1 e de %2 bytes no mesmo índice.").arg(keyLength_).arg(to.keyLength_));
    }
    const auto keysFrom = keys_.begin() + qsizetype(first) * keyLength_;
    to.keys_.insert(to.keys_.end(), keysFrom, keys_.end());
    keys_.erase(keysFrom, keys_.end());
    to.recnos_.insert(to.recnos_.end(), recnos_.begin() + qsizetype(first), recnos_.end());
    recnos_.resize(first);
}

void CdxNode::reserve(size_t count) {
    keys_.reserve(count * size_t(keyLength_));
    recnos_.reserve(count);
}

char* CdxNode::appendUnfilled(quint32 recno) {
    keys_.resize(keys_.size() + size_t(keyLength_));
    recnos_.push_back(recno);
    return keys_.data() + keys_.size() - size_t(keyLength_);
}

CdxNode CdxLayout::decode(const QByteArray& page) const {
    const uchar* p = reinterpret_cast<const uchar*>(page.constData());
    CdxNode node(keyLength);
    // Page header: attributes at 0, entry count at 2, and the left and right links at 4 and 8.
    node.attributes = readLe16(p);
    const int count = readLe16(p + 2);
    node.left = readLe32(p + 4);
    node.right = readLe32(p + 8);
    if (node.isLeaf()) {
        decodeLeaf(p, keyLength, pad, node, count);
        return node;
    }
    const int step = keyLength + 8;
    // Each interior item is a key, a record number and a child number; the bound stops at the page
    // end whatever the count says.
    for (int i = 0; i < count && 12 + (i + 1) * step <= kCdxPageSize; ++i) {
        const uchar* item = p + 12 + i * step;
        node.append(QByteArrayView(item, keyLength), readBe32(item + keyLength));
        node.children.push_back(readBe32(item + keyLength + 4));
    }
    return node;
}

bool CdxLayout::fits(const CdxNode& node) const {
    if (!node.isLeaf()) return int(node.size()) <= interiorCapacity();
    pack(node, pad);
    return leafBytes(node) <= kLeafSpace;
}

void CdxLayout::insertIntoLeaf(CdxNode& leaf, size_t at, const IndexEntry& entry) const {
    if (leaf.keyBytes >= 0) {
        // The sizes are kept up to date only once pack has run, and the new entry is packed
        // against the entry before it.
        const CdxNode::Packing mine = packingAt(leaf, at, entry.key, pad);
        leaf.keyBytes += storedBytes(mine, keyLength);
        if (at < leaf.size()) {
            // The entry that now follows the new one repeats the new key instead of the one before.
            const CdxNode::Packing next = packingOf(entry.key, leaf.key(at), pad);
            // The size changes by the difference. With 4-byte keys, inserting "ABC " between "AB
            // " and "ABCD" lets "ABCD" repeat 3 bytes instead of 2, so it stores one byte fewer.
            leaf.keyBytes += storedBytes(next, keyLength) - storedBytes(leaf.packing[at], keyLength);
            leaf.packing[at] = next;
        }
        leaf.packing.insert(leaf.packing.begin() + qsizetype(at), mine);
        // maxRecno only rises here, and eraseFromLeaf never lowers it.
        leaf.maxRecno = qMax(leaf.maxRecno, entry.recno);
    }
    leaf.insert(at, entry.key, entry.recno);
}

void CdxLayout::eraseFromLeaf(CdxNode& leaf, size_t at) const {
    if (leaf.keyBytes >= 0) {
        leaf.keyBytes -= storedBytes(leaf.packing[at], keyLength);
        if (at + 1 < leaf.size()) {
            // The follower is repacked against the entry before the erased one, or against nothing
            // when the erased one was first.
            const CdxNode::Packing next = packingAt(leaf, at, leaf.key(at + 1), pad);
            leaf.keyBytes += storedBytes(next, keyLength) - storedBytes(leaf.packing[at + 1], keyLength);
            leaf.packing[at + 1] = next;
        }
        leaf.packing.erase(leaf.packing.begin() + qsizetype(at));
    }
    leaf.erase(at);
}

bool CdxLayout::encode(const CdxNode& node, QByteArray& page) const {
    // A node that does not fit leaves the page untouched.
    if (!fits(node)) return false;
    page.resize(kCdxPageSize);
    auto* p = reinterpret_cast<uchar*>(page.data());
    if (node.isLeaf()) {
        encodeLeaf(node, p);
    } else {
        std::fill(p + 12, p + kCdxPageSize, uchar(0));
        for (size_t i = 0; i < node.size(); ++i) {
            uchar* item = p + 12 + int(i) * (keyLength + 8);
            std::memcpy(item, node.key(i).data(), size_t(keyLength));
            writeBe32(item + keyLength, node.recno(i));
            writeBe32(item + keyLength + 4, node.children[i]);
        }
    }
    // The 12-byte header is written last, after the body code has cleared and filled everything
    // from byte 12 on.
    writeLe16(p, node.attributes);
    writeLe16(p + 2, quint16(node.size()));
    writeLe32(p + 4, node.left);
    writeLe32(p + 8, node.right);
    return true;
}

// Tries one more entry on the leaf being built; on false nothing changes and the entry has to go
// on a new leaf.
bool CdxLeafSizer::add(const IndexEntry& entry) {
    const quint32 maxRecno = qMax(maxRecno_, entry.recno);
    // previous_ is empty before the first key.
    const int keyBytes = keyBytes_ + storedBytes(packingOf(previous_, entry.key, layout_.pad), layout_.keyLength);
    const LeafBits bits(layout_.keyLength, maxRecno);
    // The widest record number so far sets every descriptor's width, so all count_+1 descriptors
    // are counted at the new width.
    if ((count_ + 1) * bits.bytes + keyBytes > kLeafSpace) return false;
    ++count_;
    keyBytes_ = keyBytes;
    maxRecno_ = maxRecno;
    previous_ = entry.key;
    return true;
}

}  // namespace kq::dbf::index

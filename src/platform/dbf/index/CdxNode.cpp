#include "dbf/index/CdxNode.h"

#include "dbf/Bytes.h"

#include <algorithm>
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

int trailingPad(const QByteArray& key, char pad) {
    int n = 0;
    while (n < key.size() && key[key.size() - 1 - n] == pad) ++n;
    return n;
}

int sharedPrefix(const QByteArray& a, const QByteArray& b) {
    const int n = int(qMin(a.size(), b.size()));
    int i = 0;
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

// Bytes of `key` a leaf stores after the prefix it shares with the previous key and before its padding.
struct Compressed {
    int dup = 0, trail = 0;
    Compressed(const QByteArray& previous, const QByteArray& key, char pad) {
        trail = trailingPad(key, pad);
        dup = qMin(sharedPrefix(previous, key), int(key.size()) - trail);
    }
    int stored(int keyLength) const { return keyLength - dup - trail; }
};

void decodeLeaf(const uchar* p, int keyLength, char pad, CdxNode& node, int count) {
    const quint32 recMask = readLe32(p + 14);
    const int recBits = p[20], dupBits = p[21], bytes = p[23];
    const quint64 dupMask = p[18], trailMask = p[19];
    int dataEnd = kCdxPageSize;
    QByteArray previous;
    for (int i = 0; i < count; ++i) {
        quint64 info = 0;
        for (int b = 0; b < bytes; ++b) info |= quint64(p[kLeafHeader + i * bytes + b]) << (8 * b);
        const quint32 recno = quint32(info) & recMask;
        const int dup = int((info >> recBits) & dupMask);
        const int trail = int((info >> (recBits + dupBits)) & trailMask);
        const int stored = qMax(0, keyLength - dup - trail);
        dataEnd -= stored;
        QByteArray key = previous.left(dup);
        key.append(reinterpret_cast<const char*>(p + dataEnd), stored);
        key.append(QByteArray(keyLength - key.size(), pad));
        node.entries.push_back({key, recno});
        previous = key;
    }
}

bool encodeLeaf(const CdxNode& node, int keyLength, char pad, QByteArray& page) {
    quint32 maxRecno = 0;
    for (const IndexEntry& e : node.entries) maxRecno = qMax(maxRecno, e.recno);
    const LeafBits bits(keyLength, maxRecno);
    int used = 0;
    QByteArray previous;
    std::vector<Compressed> parts;
    parts.reserve(node.entries.size());
    for (const IndexEntry& e : node.entries) {
        parts.emplace_back(previous, e.key, pad);
        used += bits.bytes + parts.back().stored(keyLength);
        previous = e.key;
    }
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
    for (size_t i = 0; i < parts.size(); ++i) {
        const Compressed& c = parts[i];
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
    const Compressed c(previous_, entry.key, layout_.pad);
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

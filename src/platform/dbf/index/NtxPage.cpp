/*
 * Converts between a 1024-byte Clipper page and an NtxPage. A page starts with a 16-bit key count
 * and a table of maxItems + 1 item offsets; each item holds a child page offset, a record number
 * and keyLength key bytes.
 */
#include "dbf/index/NtxPage.h"

#include "dbf/Bytes.h"

#include <cstring>

namespace kq::dbf::index {

NtxPage NtxLayout::decode(const QByteArray& bytes) const {
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    NtxPage page;
    // The count is capped at maxItems, and count + 1 items are read, the last of which gives only
    // the rightmost child. An item that would run past the page ends the read. children is then
    // padded with zeros or cut to entries + 1.
    const int count = qMin(int(readLe16(p)), maxItems);
    for (int i = 0; i <= count; ++i) {
        const int at = readLe16(p + 2 + 2 * i);
        if (at < 0 || at + itemSize() > kNtxPageSize) break;
        page.children.push_back(readLe32(p + at));
        if (i < count) page.entries.push_back({QByteArray(reinterpret_cast<const char*>(p + at + 8), keyLength), readLe32(p + at + 4)});
    }
    if (page.children.size() != page.entries.size() + 1) page.children.resize(page.entries.size() + 1, 0);
    return page;
}

QByteArray NtxLayout::encode(const NtxPage& page) const {
    QByteArray bytes(kNtxPageSize, '\0');
    auto* p = reinterpret_cast<uchar*>(bytes.data());
    const int count = int(page.entries.size());
    writeLe16(p, quint16(count));
    // Items sit one after another past the offset table. With maxItems 48 and key length 10, the
    // first item is at 2 + 2 * 49 = 100 and item i is at 100 + 18 * i.
    const int first = 2 + 2 * (maxItems + 1);
    for (int i = 0; i <= maxItems; ++i) {
        const int at = first + i * itemSize();
        writeLe16(p + 2 + 2 * i, quint16(at));
        if (i > count) continue;
        writeLe32(p + at, i < int(page.children.size()) ? page.children[size_t(i)] : 0);
        if (i == count) continue;
        writeLe32(p + at + 4, page.entries[size_t(i)].recno);
        // Each key must hold at least keyLength bytes.
        std::memcpy(p + at + 8, page.entries[size_t(i)].key.constData(), size_t(keyLength));
    }
    return bytes;
}

}  // namespace kq::dbf::index

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <compare>
#include <vector>

namespace kq::dbf::index {

// One key of a tag and the record it points at.
struct IndexEntry {
    QByteArray key;
    quint32 recno = 0;
    bool operator==(const IndexEntry&) const = default;
};

using IndexEntries = std::vector<IndexEntry>;

// Byte order of keys; a shorter key that is a prefix of a longer one comes first.
inline int compareKeys(QByteArrayView a, QByteArrayView b) {
    const auto* pa = reinterpret_cast<const uchar*>(a.data());
    const auto* pb = reinterpret_cast<const uchar*>(b.data());
    const auto order = std::lexicographical_compare_three_way(pa, pa + a.size(), pb, pb + b.size());
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Order of a tag: by key (reversed for a descending tag), then by record number.
inline int compareEntries(QByteArrayView aKey, quint32 aRecno, const IndexEntry& b, bool descending) {
    const int c = compareKeys(aKey, b.key);
    if (c) return descending ? -c : c;
    return aRecno < b.recno ? -1 : (aRecno > b.recno ? 1 : 0);
}

inline int compareEntries(const IndexEntry& a, const IndexEntry& b, bool descending) {
    return compareEntries(a.key, a.recno, b, descending);
}

// Whether `key` cut to the probe's length comes at or after `probe` in the tag's order (the seek test).
inline bool reaches(QByteArrayView key, QByteArrayView probe, bool descending) {
    const int c = compareKeys(key.first(qMin(key.size(), probe.size())), probe);
    return descending ? c <= 0 : c >= 0;
}

// What a tag is: its name, key and FOR expressions and its options.
struct TagDefinition {
    QString name;
    QString expression;
    QString forExpression = {};  // empty: every record
    bool unique = false;    // one entry per key: the lowest record number that has it
    bool candidate = false; // a second record with a key already present is refused
    bool descending = false;
};

enum class IndexFormat { Cdx, Ntx };

}  // namespace kq::dbf::index

#pragma once

#include "dbf/index/IndexEntry.h"

#include <QList>
#include <functional>
#include <memory>
#include <optional>

namespace kq::dbf::index {

// The ordered entries of one tag in an index file.
class TagTree {
public:
    virtual ~TagTree() = default;
    virtual void insert(const IndexEntry& entry) = 0;
    // Answers false when the tag has no such entry.
    virtual bool remove(const IndexEntry& entry) = 0;
    // Calls `visit` for each entry in the tag's order until it answers false.
    virtual void walk(const std::function<bool(const IndexEntry&)>& visit) = 0;
    // Entries from the first whose key, cut to the probe's length, is not before `probe` in the tag's order.
    virtual void scanFrom(QByteArrayView probe, const std::function<bool(const IndexEntry&)>& visit) = 0;

    IndexEntries entries();
    std::optional<IndexEntry> seek(QByteArrayView probe);
    // The first entry with exactly `key`, if any.
    std::optional<IndexEntry> findKey(const QByteArray& key);
};

// A tag as its index file describes it.
struct TagInfo {
    TagDefinition definition;
    int keyLength = 0;
};

// An index file with one tag (.NTX) or many (.CDX).
class IndexFile {
public:
    virtual ~IndexFile() = default;
    virtual IndexFormat format() const = 0;
    virtual QList<TagInfo> tagInfos() const = 0;
    // The tag's tree; `pad` is the byte that pads the tag's keys (blank for character keys, zero otherwise).
    virtual std::unique_ptr<TagTree> tagTree(const QString& name, char pad) = 0;
    virtual void flush() = 0;
    // The index's own lock, the byte the xBase programs lock while they change the file; taking it drops every
    // page read before (another program may have changed it). Throws kq::Error when it cannot be had in time.
    virtual void lock(int waitMs) = 0;
    virtual void unlock() = 0;

    // Opens a .CDX or .NTX file by its suffix.
    static std::unique_ptr<IndexFile> open(const QString& path);
};

}  // namespace kq::dbf::index

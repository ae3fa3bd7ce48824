#pragma once

#include "dbf/index/CdxTree.h"
#include "dbf/index/IndexEntry.h"

#include <QList>
#include <memory>

namespace kq::dbf::index {

// A tag as its header in the compound index describes it.
struct CdxTagInfo {
    TagDefinition definition;
    quint32 headerOffset = 0;
    int keyLength = 0;
};

// A compound index file (.CDX): a 1024-byte header and tag directory (itself a compact index of tag names
// pointing at the tags' headers), then for each tag a 1024-byte header with its expressions and its tree.
class CdxFile : public IndexFile {
public:
    // Opens an existing file; throws kq::Error when it is not a compound index.
    explicit CdxFile(const QString& path);
    // Writes a new file with the given tags, each filled with its entries (sorted in the tag's order).
    struct NewTag {
        TagDefinition definition;
        int keyLength = 0;
        char pad = ' ';
        IndexEntries sortedEntries;
    };
    static void create(const QString& path, const QList<NewTag>& tags);

    const QList<CdxTagInfo>& tags() const { return tags_; }
    const CdxTagInfo& tag(const QString& name) const;

    IndexFormat format() const override { return IndexFormat::Cdx; }
    QList<TagInfo> tagInfos() const override;
    std::unique_ptr<TagTree> tagTree(const QString& name, char pad) override;
    // Writes the changed nodes and counts the change in the headers, which tells other programs to drop
    // the nodes they hold in memory.
    void flush() override;
    void lock(int waitMs) override;
    void unlock() override { file_.unlock(kLockOffset); }

private:
    static constexpr quint64 kLockOffset = 0x7FFFFFFEu;
    explicit CdxFile(std::unique_ptr<PageFile> file);
    void readDirectory();

    std::unique_ptr<PageFile> owned_;
    PageFile& file_;
    QList<CdxTagInfo> tags_;
};

}  // namespace kq::dbf::index

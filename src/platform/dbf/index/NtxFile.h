#pragma once

#include "dbf/index/NtxTree.h"

#include <memory>

namespace kq::dbf::index {

// A Clipper index file (.NTX): one tag, a 1024-byte header (key expression, key size and decimals, page
// capacity, unique and descending flags, FOR expression), then pages of 1024 bytes.
class NtxFile : public IndexFile {
public:
    // Opens an existing file; throws kq::Error when it is not a Clipper index.
    explicit NtxFile(const QString& path);
    // Writes a new file holding `sortedEntries` (in the tag's order); the tag's name is the file's.
    static void create(const QString& path, const TagDefinition& tag, int keyLength, int keyDecimals,
                       const IndexEntries& sortedEntries);

    IndexFormat format() const override { return IndexFormat::Ntx; }
    QList<TagInfo> tagInfos() const override { return {info_}; }
    std::unique_ptr<TagTree> tagTree(const QString& name, char pad) override;
    // Writes the changed pages and counts the change in the header, which tells other programs to drop
    // the pages they hold in memory.
    void flush() override;
    void lock(int waitMs) override { file_.lock(kLockOffset, waitMs, {0}, kNtxPageSize); }
    void unlock() override { file_.unlock(kLockOffset); }

private:
    static constexpr quint64 kLockOffset = 1000000000u;
    PageFile file_;
    TagInfo info_;
    int capacity_ = 0;
};

}  // namespace kq::dbf::index

#pragma once

#include "base/Error.h"
#include "dbf/index/TagKeys.h"
#include "dbf/index/TagTree.h"

namespace kq::dbf::index {

// Keeps the tags of one index file true to a table while its records are appended and changed. Every tag's
// expressions are compiled when it opens, so an expression it cannot evaluate stops the caller before any
// record is written. Tags named in `candidates` refuse a key that another record holds (the file itself only
// marks them unique).
class IndexMaintainer {
public:
    IndexMaintainer(IndexFile& file, DbfTable& table, const QStringList& candidates = {});

    // The key a record image gives in each candidate tag (tags whose FOR condition leaves it out give none).
    struct CandidateKey {
        int tag;
        QByteArray key;
    };
    std::vector<CandidateKey> candidateKeys(quint32 recno, const QByteArray& image) const;
    // The record the tag's entry with exactly `key` points at, if any.
    std::optional<quint32> holderOf(int tag, const QByteArray& key);
    // The error of a key that another record holds, naming the tag, the key and the record.
    Error duplicate(const CandidateKey& key, quint32 holder) const;
    // Checks a record image against the candidate tags as the index stands: throws duplicate() when another
    // record holds one of its keys. Call before writing the record.
    void checkCandidates(quint32 recno, const QByteArray& image);
    // After record `recno` was appended with `image`.
    void appended(quint32 recno, const QByteArray& image);
    // After record `recno` changed from `before` to `after` (deletion and recall included).
    void changed(quint32 recno, const QByteArray& before, const QByteArray& after);
    void flush() { file_.flush(); }

private:
    struct Tag {
        TagKeys keys;
        std::unique_ptr<TagTree> tree;
    };
    std::optional<QByteArray> keyOf(const Tag& tag, quint32 recno, const QByteArray& image) const;
    void add(Tag& tag, const IndexEntry& entry);
    void take(Tag& tag, const IndexEntry& entry);
    std::optional<quint32> lowestOtherRecord(const Tag& tag, const QByteArray& key, quint32 skip);

    IndexFile& file_;
    DbfTable& table_;
    std::vector<Tag> tags_;
};

// Write a new index file for `table`, filled from the table's records: a compound index with `tags`, or a
// Clipper index with one tag.
void createCdx(DbfTable& table, const QString& path, const QList<TagDefinition>& tags);
void createNtx(DbfTable& table, const QString& path, const TagDefinition& tag);

}  // namespace kq::dbf::index

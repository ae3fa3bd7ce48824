/*
 * Keeps every tag of one index file in step with a table's records. For each tag, a record's key
 * is computed from a raw record image; on append or change, only the entries that differ are taken
 * out or put in. Unique and candidate tags hold at most one entry per key, the one with the lowest
 * record number. checkCandidates throws when another record already holds one of an image's
 * candidate keys, and changes nothing. createCdx and createNtx make new index files from tag
 * definitions, passing each tag's expected entries.
 */
#include "dbf/index/IndexMaintainer.h"

#include "base/Error.h"
#include "dbf/index/CdxFile.h"
#include "dbf/index/IndexOracle.h"
#include "dbf/index/NtxFile.h"

namespace kq::dbf::index {

IndexMaintainer::IndexMaintainer(IndexFile& file, DbfTable& table, const QStringList& candidates)
    : file_(file), table_(table) {
    // Each info is a copy, so the candidate flag set from the folder's list changes only what this
    // maintainer uses.
    for (TagInfo info : file.tagInfos()) {
        if (candidates.contains(info.definition.name, Qt::CaseInsensitive)) info.definition.candidate = true;
        TagKeys keys(info.definition, table.structure(), file.format());
        // The length stored in the index must equal the one the expression yields; otherwise the
        // stored keys could not be compared with new ones.
        if (keys.keyLength() != info.keyLength) {
            throw Error(QStringLiteral("A tag %1 do índice tem chave de %2 bytes, mas \"%3\" dá %4.")
                            .arg(info.definition.name).arg(info.keyLength).arg(info.definition.expression)
                            .arg(keys.keyLength()));
        }
        auto tree = file.tagTree(info.definition.name, keys.padByte());
        tags_.push_back({std::move(keys), std::move(tree)});
    }
}

std::optional<QByteArray> IndexMaintainer::keyOf(const Tag& tag, quint32 recno, const QByteArray& image) const {
    const RecordView view{table_.structure(), table_.codec(), reinterpret_cast<const uchar*>(image.constData()), recno};
    return tag.keys.keyOf(view);
}

std::vector<IndexMaintainer::CandidateKey> IndexMaintainer::candidateKeys(quint32 recno, const QByteArray& image) const {
    std::vector<CandidateKey> keys;
    for (size_t i = 0; i < tags_.size(); ++i) {
        if (!tags_[i].keys.tag().candidate) continue;
        // A tag that gives the record no key has nothing to check.
        if (auto key = keyOf(tags_[i], recno, image)) keys.push_back({int(i), std::move(*key)});
    }
    return keys;
}

std::optional<quint32> IndexMaintainer::holderOf(int tag, const QByteArray& key) {
    const auto entry = tags_[size_t(tag)].tree->findKey(key);
    return entry ? std::optional<quint32>(entry->recno) : std::nullopt;
}

Error IndexMaintainer::duplicate(const CandidateKey& key, quint32 holder) const {
    const TagKeys& keys = tags_[size_t(key.tag)].keys;
    // The blanks that pad a character key to the tag's length are not what the user typed.
    QString shown = printableKey(key.key, keys.keyType());
    while (shown.endsWith(QLatin1Char(' '))) shown.chop(1);
    return Error(QStringLiteral("A chave \"%1\" da tag %2 já existe no registro %3.")
                     .arg(shown, keys.tag().name)
                     .arg(holder));
}

void IndexMaintainer::checkCandidates(quint32 recno, const QByteArray& image) {
    for (const CandidateKey& key : candidateKeys(recno, image)) {
        const auto holder = holderOf(key.tag, key.key);
        // The record's own entry is no duplicate, so a changed record may keep its key.
        if (holder && *holder != recno) throw duplicate(key, *holder);
    }
}

void IndexMaintainer::appended(quint32 recno, const QByteArray& image) {
    for (Tag& tag : tags_) {
        if (const auto key = keyOf(tag, recno, image)) add(tag, {*key, recno});
    }
}

void IndexMaintainer::changed(quint32 recno, const QByteArray& before, const QByteArray& after) {
    for (Tag& tag : tags_) {
        const auto oldKey = keyOf(tag, recno, before);
        const auto newKey = keyOf(tag, recno, after);
        // An unchanged key, including no key before and after, leaves the tag untouched.
        if (oldKey == newKey) continue;
        if (oldKey) take(tag, {*oldKey, recno});
        if (newKey) add(tag, {*newKey, recno});
    }
}

// In a unique tag a key stands for the lowest record number that has it.
void IndexMaintainer::add(Tag& tag, const IndexEntry& entry) {
    // Candidate tags also hold one entry per key here.
    const bool unique = tag.keys.tag().unique || tag.keys.tag().candidate;
    if (unique) {
        const auto holder = tag.tree->findKey(entry.key);
        // Example: a key held by record 7; adding record 9 changes nothing, while adding record 3
        // removes 7's entry and inserts 3's.
        if (holder && holder->recno < entry.recno) return;
        if (holder) tag.tree->remove(*holder);
    }
    tag.tree->insert(entry);
}

void IndexMaintainer::take(Tag& tag, const IndexEntry& entry) {
    // When the entry was not in the tree, as for a record that lost its key to a lower one, there
    // is nothing more to do.
    if (!tag.tree->remove(entry)) return;
    // Only unique tags hand the key to another record; a candidate tag just loses the entry.
    if (!tag.keys.tag().unique) return;
    if (const auto other = lowestOtherRecord(tag, entry.key, entry.recno)) tag.tree->insert({entry.key, *other});
}

std::optional<quint32> IndexMaintainer::lowestOtherRecord(const Tag& tag, const QByteArray& key, quint32 skip) {
    const quint32 count = table_.recordCount();
    // Every record's key is computed in turn, from record 1 upward, so the first match is the
    // lowest; the cost grows with the table.
    for (quint32 recno = 1; recno <= count; ++recno) {
        if (recno == skip) continue;
        const RecordView view{table_.structure(), table_.codec(), table_.record(recno), recno};
        if (tag.keys.keyOf(view) == key) return recno;
    }
    return std::nullopt;
}

void createCdx(DbfTable& table, const QString& path, const QList<TagDefinition>& tags) {
    QList<CdxFile::NewTag> newTags;
    for (const TagDefinition& definition : tags) {
        const TagKeys keys(definition, table.structure(), IndexFormat::Cdx);
        newTags.append({definition, keys.keyLength(), keys.padByte(), expectedEntries(table, keys)});
    }
    CdxFile::create(path, newTags);
}

}  // namespace kq::dbf::index

namespace kq::dbf::index {

void createNtx(DbfTable& table, const QString& path, const TagDefinition& tag) {
    const TagKeys keys(tag, table.structure(), IndexFormat::Ntx);
    NtxFile::create(path, tag, keys.keyLength(), keys.keyDecimals(), expectedEntries(table, keys));
}

}  // namespace kq::dbf::index

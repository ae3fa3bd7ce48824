/*
 * Builds TagTree's shared lookups on the two traversals each tree provides, walk and scanFrom, and
 * picks the IndexFile class from the file suffix.
 */
#include "dbf/index/TagTree.h"

#include "base/Error.h"
#include "dbf/index/CdxFile.h"
#include "dbf/index/NtxFile.h"

namespace kq::dbf::index {

IndexEntries TagTree::entries() {
    IndexEntries all;
    walk([&](const IndexEntry& e) {
        all.push_back(e);
        return true;
    });
    return all;
}

std::optional<IndexEntry> TagTree::seek(QByteArrayView probe) {
    std::optional<IndexEntry> found;
    scanFrom(probe, [&](const IndexEntry& e) {
        found = e;
        // Returning false stops the scan, so seek gives the first entry scanFrom reaches. That
        // entry's key may only start with the probe, or may come after it.
        return false;
    });
    return found;
}

std::optional<IndexEntry> TagTree::findKey(const QByteArray& key) {
    auto found = seek(key);
    // Full key bytes are compared, so an entry that only starts with `key`, or comes after it, is
    // rejected.
    if (found && found->key == key) return found;
    return std::nullopt;
}

std::unique_ptr<IndexFile> IndexFile::open(const QString& path) {
    // The suffix is matched ignoring case; any other suffix throws.
    if (path.endsWith(QLatin1String(".cdx"), Qt::CaseInsensitive)) return std::make_unique<CdxFile>(path);
    if (path.endsWith(QLatin1String(".ntx"), Qt::CaseInsensitive)) return std::make_unique<NtxFile>(path);
    throw Error(QStringLiteral("Tipo de índice desconhecido: %1").arg(path));
}

}  // namespace kq::dbf::index

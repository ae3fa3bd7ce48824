/*
 * Rebuilds from the table the entries each tag should hold and compares them with what the index
 * file holds, producing one report line per difference. expectedEntries evaluates the tag's key
 * over every record, sorts the entries in the tag's order and drops repeated keys for unique or
 * candidate tags. checkIndex compiles each tag's expressions and passes both sorted lists to a
 * merge walk. Errors are caught per tag, so a bad tag is reported and the remaining tags are still
 * checked.
 */
#include "dbf/index/IndexOracle.h"

#include "base/Error.h"
#include "dbf/index/TagTree.h"

#include <algorithm>

namespace kq::dbf::index {

IndexEntries expectedEntries(DbfTable& table, const TagKeys& keys) {
    IndexEntries entries;
    const quint32 count = table.recordCount();
    for (quint32 recno = 1; recno <= count; ++recno) {
        const RecordView view{table.structure(), table.codec(), table.record(recno), recno};
        // keyOf gives no key when the FOR condition leaves the record out, so that record gets no
        // entry.
        if (auto key = keys.keyOf(view)) entries.push_back({*key, recno});
    }
    const bool descending = keys.tag().descending;
    std::sort(entries.begin(), entries.end(),
              [&](const IndexEntry& a, const IndexEntry& b) { return compareEntries(a, b, descending) < 0; });
    // std::unique drops only adjacent duplicates, so this relies on the sort above bringing equal
    // keys together; it keeps the first entry of each run.
    if (keys.tag().unique || keys.tag().candidate) {
        const auto end = std::unique(entries.begin(), entries.end(),
                                     [](const IndexEntry& a, const IndexEntry& b) { return a.key == b.key; });
        entries.erase(end, entries.end());
    }
    return entries;
}

QString printableKey(const QByteArray& key, KeyType type) {
    if (type == KeyType::Character || type == KeyType::Logical) return QString::fromLatin1(key);
    // toHex gives lowercase pairs joined by spaces, e.g. bytes 0x01 0xFF give "01 ff".
    return QString::fromLatin1(key.toHex(' '));
}

namespace {

// Lines for the differences between two lists in the same order.
QStringList differences(const QString& tag, const IndexEntries& expected, const IndexEntries& actual,
                        KeyType type, bool descending) {
    QStringList lines;
    size_t i = 0, j = 0;
    const auto line = [&](const char* what, const IndexEntry& e) {
        lines.append(QStringLiteral("tag %1: %2 registro %3 chave \"%4\"")
                         .arg(tag, QString::fromUtf8(what)).arg(e.recno).arg(printableKey(e.key, type)));
    };
    while (i < expected.size() || j < actual.size()) {
        // Both lists are in the same order, so this is a merge, and once one side is used up the
        // rest of the other is all missing or all extra. E.g. expected (A,1),(B,2) against actual
        // (A,1),(C,3) gives a match, then B missing, then C extra.
        const int c = i == expected.size() ? 1 : j == actual.size() ? -1 : compareEntries(expected[i], actual[j], descending);
        if (c == 0) { ++i; ++j; continue; }
        if (c < 0) line("falta no índice o", expected[i++]);
        else line("sobra no índice o", actual[j++]);
    }
    return lines;
}

}  // namespace

QStringList checkIndex(DbfTable& table, const QString& indexPath) {
    std::unique_ptr<IndexFile> file = IndexFile::open(indexPath);
    QStringList lines;
    for (const TagInfo& info : file->tagInfos()) {
        const QString& name = info.definition.name;
        try {
            const TagKeys keys(info.definition, table.structure(), file->format());
            // Keys of different lengths cannot be compared byte for byte, so the tag is reported
            // and its entries are skipped.
            if (keys.keyLength() != info.keyLength) {
                lines.append(QStringLiteral("tag %1: chave de %2 bytes no índice, a expressão dá %3")
                                 .arg(name).arg(info.keyLength).arg(keys.keyLength()));
                continue;
            }
            const IndexEntries actual = file->tagTree(name, keys.padByte())->entries();
            lines += differences(name, expectedEntries(table, keys), actual, keys.keyType(), info.definition.descending);
        } catch (const Error& e) {
            lines.append(QStringLiteral("tag %1: %2").arg(name, e.message()));
        }
    }
    return lines;
}

}  // namespace kq::dbf::index

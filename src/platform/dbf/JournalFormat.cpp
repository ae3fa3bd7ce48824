/*
 * Encodes and decodes the entries of a transaction journal. Each entry is an 8-byte head (the
 * payload's length, then the CRC-32 of the payload, both little-endian) followed by the payload:
 * the kind byte, the table id and, except for Table entries, the record number, then the data.
 * Journal appends encode() results after fileStart(). decode() walks the file from just past the
 * magic and stops at the first entry whose length, checksum or kind does not hold, so a tail torn
 * by a crash is dropped.
 */
#include "dbf/JournalFormat.h"

#include "dbf/Bytes.h"

#include <array>

namespace kq::dbf::journal {

namespace {

constexpr char kMagic[] = "KQJOURNAL1\n";
// The length counts the payload only, not these eight bytes.
constexpr int kEntryHead = 8;  // length, checksum

// The table for the usual reflected CRC-32, built at compile time.
constexpr std::array<quint32, 256> crcTable() {
    std::array<quint32, 256> table{};
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

quint32 crc32(const char* data, qsizetype size) {
    static constexpr auto table = crcTable();
    quint32 c = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i) c = table[(c ^ uchar(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// The kind byte plus the 16-bit table id is 3 bytes; Before and Append add the 32-bit record
// number, for 7.
int fixedPart(Kind kind) { return kind == Kind::Table ? 3 : 7; }

bool knownKind(char c) { return c == char(Kind::Table) || c == char(Kind::Before) || c == char(Kind::Append); }

}  // namespace

QByteArray fileStart() { return QByteArray(kMagic); }

QByteArray encode(const Entry& entry) {
    const int fixed = fixedPart(entry.kind);
    QByteArray bytes(kEntryHead + fixed, '\0');
    auto* p = reinterpret_cast<uchar*>(bytes.data());
    p[kEntryHead] = uchar(entry.kind);
    writeLe16(p + kEntryHead + 1, entry.table);
    if (entry.kind != Kind::Table) writeLe32(p + kEntryHead + 3, entry.record);
    bytes += entry.data;
    // Appending the data may have moved the buffer, so the pointer is taken again before the head
    // is written.
    p = reinterpret_cast<uchar*>(bytes.data());
    // Example: a Before entry for a 100-byte record has a payload of 7 + 100 = 107, so the entry
    // is 115 bytes.
    const qsizetype payload = bytes.size() - kEntryHead;
    writeLe32(p, quint32(payload));
    writeLe32(p + 4, crc32(bytes.constData() + kEntryHead, payload));
    return bytes;
}

std::vector<Entry> decode(const QByteArray& file) {
    std::vector<Entry> entries;
    const QByteArray start = fileStart();
    if (!file.startsWith(start)) return entries;
    qsizetype at = start.size();
    const auto* bytes = reinterpret_cast<const uchar*>(file.constData());
    while (file.size() - at >= kEntryHead) {
        const qsizetype payload = readLe32(bytes + at);
        const qsizetype begin = at + kEntryHead;
        // Below 3 bytes there is no kind and table id to read; a length past the file's end means
        // the entry was cut short.
        if (payload < 3 || payload > file.size() - begin) break;
        if (readLe32(bytes + at + 4) != crc32(file.constData() + begin, payload)) break;
        const char kind = file.at(begin);
        // The kind is checked only after the checksum, and the payload must hold that kind's fixed
        // part (3 for Table, 7 otherwise).
        if (!knownKind(kind) || payload < fixedPart(Kind(kind))) break;
        Entry e;
        e.kind = Kind(kind);
        e.table = readLe16(bytes + begin + 1);
        if (e.kind != Kind::Table) e.record = readLe32(bytes + begin + 3);
        const int fixed = fixedPart(e.kind);
        e.data = file.mid(begin + fixed, payload - fixed);
        entries.push_back(std::move(e));
        at = begin + payload;
    }
    return entries;
}

}  // namespace kq::dbf::journal

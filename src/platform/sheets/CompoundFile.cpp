/*
 * Reads streams out of a compound file held in memory. The constructor checks the header, builds
 * the sector allocation table from the header's and the chained DIFAT's sector lists, and reads
 * the directory, the mini stream and the mini table. stream() then follows a chain in the regular
 * or the mini table, depending on the stream's size against the header's cutoff. Every chain walk
 * is bounded, so broken tables throw instead of looping.
 */
#include "sheets/CompoundFile.h"

#include "base/Error.h"

#include <QtEndian>

namespace kq::sheets {
namespace {

constexpr char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr quint32 kLastRegular = 0xFFFFFFFA;
constexpr int kHeaderDifat = 109;
constexpr int kEntrySize = 128;
constexpr quint32 kWholeChain = 0xFFFFFFFF;

Error broken() { return Error(QStringLiteral("O arquivo composto tem cadeias de setores inválidas.")); }

}  // namespace

bool CompoundFile::hasSignature(const QByteArray& bytes) { return bytes.startsWith(QByteArray(kSignature, 8)); }

CompoundFile::CompoundFile(QByteArray bytes) : bytes_(std::move(bytes)) {
    if (!hasSignature(bytes_) || bytes_.size() < 512) throw Error(QStringLiteral("O arquivo não é um arquivo composto."));
    const int sectorShift = qFromLittleEndian<quint16>(bytes_.constData() + 0x1E);
    const int miniShift = qFromLittleEndian<quint16>(bytes_.constData() + 0x20);
    // Shifts outside 7 to 16, or a mini sector not smaller than a sector, are refused before 1 <<
    // shift becomes a size.
    if (sectorShift < 7 || sectorShift > 16 || miniShift < 2 || miniShift >= sectorShift) throw broken();
    sectorSize_ = 1 << sectorShift;
    miniSectorSize_ = 1 << miniShift;
    miniCutoff_ = u32(0x38);
    readFat();
    readDirectory();
}

quint32 CompoundFile::u32(qint64 offset) const {
    if (offset < 0 || offset + 4 > bytes_.size()) throw broken();
    return qFromLittleEndian<quint32>(bytes_.constData() + offset);
}

// The bytes of a sector chain of `table`, sector n lying at base + n * sectorSize in `source`; the whole chain
// when `size` is kWholeChain.
QByteArray CompoundFile::chain(quint32 start, quint32 size, const std::vector<quint32>& table, const QByteArray& source,
                               int sectorSize, qint64 base) const {
    QByteArray out;
    std::size_t steps = 0;
    // Stops at the first value above kLastRegular, which ends a chain, or once enough bytes are
    // gathered. The sector index is checked before the table is followed, and the step count caps
    // a chain at the table's length, so a cycle throws. Example: 512-byte sectors and size 700
    // take two sectors, 1024 bytes, truncated to 700.
    for (quint32 sector = start; sector <= kLastRegular && quint32(out.size()) < size; sector = table[sector]) {
        const qint64 offset = base + qint64(sector) * sectorSize;
        if (sector >= table.size() || offset >= source.size() || ++steps > table.size()) throw broken();
        out += source.mid(offset, sectorSize);
    }
    if (size == kWholeChain) return out;
    if (quint32(out.size()) < size) throw broken();
    out.truncate(size);
    return out;
}

void CompoundFile::readFat() {
    const quint32 fatSectors = u32(0x2C);
    std::vector<quint32> difat;
    // The header lists up to 109 FAT sector numbers. Further ones come from DIFAT sectors, whose
    // last word links to the next DIFAT sector.
    for (int i = 0; i < kHeaderDifat && difat.size() < fatSectors; ++i) difat.push_back(u32(0x4C + 4 * i));
    const int perSector = sectorSize_ / 4;
    for (quint32 next = u32(0x44), steps = 0; next <= kLastRegular && difat.size() < fatSectors; ++steps) {
        if (steps > quint32(bytes_.size() / sectorSize_)) throw broken();
        // Sector n starts at (n + 1) * sectorSize because the header takes the first sector-sized
        // slot.
        const qint64 at = qint64(next + 1) * sectorSize_;
        for (int i = 0; i < perSector - 1 && difat.size() < fatSectors; ++i) difat.push_back(u32(at + 4 * i));
        next = u32(at + 4 * (perSector - 1));
    }
    for (quint32 sector : difat) {
        const qint64 at = qint64(sector + 1) * sectorSize_;
        for (int i = 0; i < perSector; ++i) fat_.push_back(u32(at + 4 * i));
    }
}

void CompoundFile::readDirectory() {
    const QByteArray directory = chain(u32(0x30), kWholeChain, fat_, bytes_, sectorSize_, sectorSize_);
    for (qint64 at = 0; at + kEntrySize <= directory.size(); at += kEntrySize) {
        const char* e = directory.constData() + at;
        Entry entry;
        const int nameBytes = qMin<int>(qFromLittleEndian<quint16>(e + 0x40), 64);
        // The stored name length counts bytes including the terminating null, hence /2 - 1. It is
        // capped at the 64-byte name field.
        entry.name = QString::fromUtf16(reinterpret_cast<const char16_t*>(e), qMax(0, nameBytes / 2 - 1));
        entry.type = quint8(e[0x42]);
        entry.start = qFromLittleEndian<quint32>(e + 0x74);
        entry.size = qFromLittleEndian<quint32>(e + 0x78);
        entries_.push_back(entry);
    }
    if (entries_.empty() || entries_.front().type != 5) throw broken();
    const Entry& root = entries_.front();
    // The root entry's chain in the regular FAT is the mini stream that small streams are cut
    // from.
    if (root.size > 0) miniStream_ = chain(root.start, root.size, fat_, bytes_, sectorSize_, sectorSize_);
    const quint32 miniFatSectors = u32(0x40);
    if (miniFatSectors > 0) {
        const QByteArray table = chain(u32(0x3C), kWholeChain, fat_, bytes_, sectorSize_, sectorSize_);
        for (qint64 i = 0; i + 4 <= table.size(); i += 4)
            miniFat_.push_back(qFromLittleEndian<quint32>(table.constData() + i));
    }
}

QStringList CompoundFile::streamNames() const {
    QStringList names;
    for (const Entry& e : entries_)
        if (e.type == 2) names << e.name;
    return names;
}

std::optional<QByteArray> CompoundFile::stream(const QString& name) const {
    for (const Entry& e : entries_) {
        if (e.type != 2 || e.name.compare(name, Qt::CaseInsensitive) != 0) continue;
        // Streams under the cutoff live in the mini stream, whose sector offsets start at 0 rather
        // than after a header.
        if (e.size < miniCutoff_) return chain(e.start, e.size, miniFat_, miniStream_, miniSectorSize_, 0);
        return chain(e.start, e.size, fat_, bytes_, sectorSize_, sectorSize_);
    }
    return std::nullopt;
}

}  // namespace kq::sheets

/*
 * Reads and writes a compound index container: a file header whose directory tree maps padded tag
 * names to the offsets of tag headers, and one 1024-byte header per tag holding its key length,
 * flags, order and key and FOR expressions. Opening reads the directory once into tags_, and
 * tagTree then hands out a CdxTree rooted at a tag header over the shared PageFile. create builds
 * a whole file in one pass, and flush bumps a change counter in every header before writing pages.
 */
#include "dbf/index/CdxFile.h"

#include "base/Error.h"
#include "dbf/Bytes.h"

#include <algorithm>
#include <cstring>

namespace kq::dbf::index {
namespace {

constexpr int kHeaderSize = 1024;
constexpr int kTagNameLength = 10;
constexpr quint8 kUnique = 0x01;
constexpr quint8 kHasFor = 0x08;
constexpr quint8 kCompact = 0x20;
constexpr quint8 kCompound = 0x40;
constexpr quint8 kDirectory = 0x80;

// The expression pool starts at byte 512. Byte 510 holds the key length counting its zero byte,
// 508 its position (0), 504 the FOR position right after it and 506 the FOR length. For key
// "UPPER(NOME)" and no FOR, keyLen is 12, forLen is 1 and the FOR text starts at 12.
QByteArray tagHeader(int keyLength, quint8 options, bool descending, const QByteArray& key, const QByteArray& forText) {
    QByteArray header(kHeaderSize, '\0');
    uchar* p = reinterpret_cast<uchar*>(header.data());
    writeLe32(p, kCdxNone);
    writeLe32(p + 4, kCdxNone);
    writeLe16(p + 12, quint16(keyLength));
    p[14] = options;
    p[15] = 1;
    writeLe16(p + 502, descending ? 1 : 0);
    // Expression pool: the key expression, then the FOR expression, each ended by a zero byte.
    const int keyLen = int(key.size()) + 1;
    const int forLen = int(forText.size()) + 1;
    // The pool has 512 bytes, and both expressions with their zero bytes must fit in it.
    if (keyLen + forLen > kHeaderSize - 512) throw Error(QStringLiteral("Expressão de índice longa demais: %1").arg(QString::fromLatin1(key)));
    writeLe16(p + 504, quint16(keyLen));
    writeLe16(p + 506, quint16(forLen));
    writeLe16(p + 508, 0);
    writeLe16(p + 510, quint16(keyLen));
    std::memcpy(p + 512, key.constData(), size_t(key.size()));
    std::memcpy(p + 512 + keyLen, forText.constData(), size_t(forText.size()));
    return header;
}

QByteArray poolText(const QByteArray& header, int position, int length) {
    // A position or length out of range gives an empty text instead of reading past the header.
    if (length <= 0 || position < 0 || 512 + position + length > kHeaderSize) return {};
    QByteArray text = header.mid(512 + position, length);
    const qsizetype end = text.indexOf('\0');
    return end < 0 ? text : text.left(end);
}

// Directory keys are tag names padded with spaces to 10 bytes.
CdxLayout directoryLayout() { return {kTagNameLength, ' '}; }

}  // namespace

CdxFile::CdxFile(const QString& path) : CdxFile(std::make_unique<PageFile>(path, false)) {}

CdxFile::CdxFile(std::unique_ptr<PageFile> file) : owned_(std::move(file)), file_(*owned_) { readDirectory(); }

void CdxFile::readDirectory() {
    const QByteArray& header = file_.read(0, kHeaderSize);
    const uchar* p = reinterpret_cast<const uchar*>(header.constData());
    // The file header must describe 10-byte keys and carry the compound flag.
    if (readLe16(p + 12) != kTagNameLength || (p[14] & kCompound) == 0) {
        throw Error(QStringLiteral("O arquivo %1 não é um índice composto (.CDX).").arg(file_.path()));
    }
    CdxTree directory(file_, 0, directoryLayout(), false);
    for (const IndexEntry& entry : directory.entries()) {
        // A directory entry's record number is the offset of that tag's header.
        const QByteArray tagBytes = file_.read(entry.recno, kHeaderSize);
        const uchar* t = reinterpret_cast<const uchar*>(tagBytes.constData());
        CdxTagInfo info;
        info.headerOffset = entry.recno;
        info.keyLength = readLe16(t + 12);
        info.definition.name = QString::fromLatin1(entry.key).trimmed();
        const int keyLen = readLe16(t + 510);
        const int forLen = readLe16(t + 506);
        // A zero FOR position falls back to the byte right after the key expression.
        const int forPos = readLe16(t + 504) ? readLe16(t + 504) : keyLen;
        info.definition.expression = QString::fromLatin1(poolText(tagBytes, readLe16(t + 508), keyLen));
        info.definition.forExpression = QString::fromLatin1(poolText(tagBytes, forPos, forLen));
        // Candidate tags are written with the same flag as unique ones, so they read back as
        // unique.
        info.definition.unique = (t[14] & kUnique) != 0;
        info.definition.descending = readLe16(t + 502) != 0;
        tags_.append(info);
    }
}

void CdxFile::flush() {
    if (file_.hasChanges()) {
        // The counter is bumped in the file header at 0 and in each tag header, and only when
        // something changed.
        QList<quint32> headers = {0};
        for (const CdxTagInfo& info : tags_) headers.append(info.headerOffset);
        for (quint32 offset : headers) {
            QByteArray header = file_.read(offset, kHeaderSize);
            auto* p = reinterpret_cast<uchar*>(header.data());
            writeLe32(p + 8, readLe32(p + 8) + 1);
            file_.write(offset, header);
        }
    }
    file_.flush();
}

void CdxFile::lock(int waitMs) {
    std::vector<quint32> headers = {0};
    for (const CdxTagInfo& info : tags_) headers.push_back(info.headerOffset);
    file_.lock(kLockOffset, waitMs, headers, kHeaderSize);
}

const CdxTagInfo& CdxFile::tag(const QString& name) const {
    for (const CdxTagInfo& info : tags_) {
        if (info.definition.name.compare(name, Qt::CaseInsensitive) == 0) return info;
    }
    throw Error(QStringLiteral("O índice %1 não tem a tag %2.").arg(file_.path(), name));
}

// The caller gives the pad because the tag header does not record it.
std::unique_ptr<TagTree> CdxFile::tagTree(const QString& name, char pad) {
    const CdxTagInfo& info = tag(name);
    return std::make_unique<CdxTree>(file_, info.headerOffset, CdxLayout{info.keyLength, pad}, info.definition.descending);
}

QList<TagInfo> CdxFile::tagInfos() const {
    QList<TagInfo> infos;
    for (const CdxTagInfo& info : tags_) infos.append({info.definition, info.keyLength});
    return infos;
}

void CdxFile::create(const QString& path, const QList<NewTag>& tags) {
    PageFile file(path, true);
    file.allocate(kHeaderSize);
    // The file header goes first, at offset 0 where readDirectory looks for it, flagged as the
    // directory.
    file.write(0, tagHeader(kTagNameLength, kCompact | kCompound | kDirectory, false, {}, {}));
    IndexEntries directoryEntries;
    for (const NewTag& tag : tags) {
        // Names are stored upper-case and space-padded; readDirectory trims the padding back off.
        const QByteArray name = tag.definition.name.toUpper().toLatin1();
        if (name.isEmpty() || name.size() > kTagNameLength) {
            throw Error(QStringLiteral("Nome de tag inválido: \"%1\" (de 1 a 10 letras).").arg(tag.definition.name));
        }
        quint8 options = kCompact | kCompound;
        if (tag.definition.unique || tag.definition.candidate) options |= kUnique;
        if (!tag.definition.forExpression.isEmpty()) options |= kHasFor;
        const quint32 offset = file.allocate(kHeaderSize);
        file.write(offset, tagHeader(tag.keyLength, options, tag.definition.descending,
                                     tag.definition.expression.toLatin1(), tag.definition.forExpression.toLatin1()));
        CdxTree(file, offset, CdxLayout{tag.keyLength, tag.pad}, tag.definition.descending).build(tag.sortedEntries);
        directoryEntries.push_back({name.leftJustified(kTagNameLength, ' '), offset});
    }
    // The directory tree needs its names in ascending order, whatever order the tags came in.
    std::sort(directoryEntries.begin(), directoryEntries.end(),
              [](const IndexEntry& a, const IndexEntry& b) { return compareEntries(a, b, false) < 0; });
    CdxTree(file, 0, directoryLayout(), false).build(directoryEntries);
    file.flush();
}

}  // namespace kq::dbf::index

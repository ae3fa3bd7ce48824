/*
 * Opens and creates Clipper index files over a PageFile. The constructor reads the first 1024-byte
 * block and rejects it unless the signature and the size fields agree with each other; it then
 * keeps the key length, page capacity and tag definition. tagTree hands out an NtxTree over the
 * same PageFile and layout. create writes a new header at offset 0 before NtxTree::build places
 * the tree pages after it, and flush bumps the header's change counter whenever cached changes
 * exist.
 */
#include "dbf/index/NtxFile.h"

#include "base/Error.h"
#include "dbf/Bytes.h"

#include <QFileInfo>
#include <cstring>

namespace kq::dbf::index {
namespace {

// These are offsets and flags within the header. Bit 0 of the signature word marks a FOR
// expression, and each expression takes a 256-byte text field.
constexpr quint16 kSignature = 0x0006;
constexpr quint16 kHasFor = 0x0001;
constexpr int kExpressionLength = 256;
constexpr int kKeyExpressionAt = 22;
constexpr int kUniqueAt = 278;
constexpr int kDescendingAt = 280;
constexpr int kForExpressionAt = 282;

// Cuts a header text field at its first NUL, reads it as Latin-1 and trims surrounding whitespace.
QString zeroEnded(const QByteArray& bytes, int at, int length) {
    QByteArray text = bytes.mid(at, length);
    const qsizetype end = text.indexOf('\0');
    return QString::fromLatin1(end < 0 ? text : text.left(end)).trimmed();
}

void putText(uchar* p, const QString& text, const QString& path) {
    const QByteArray bytes = text.toLatin1();
    // Rejecting 256 bytes or more leaves at least one NUL in the zero-filled field, which
    // zeroEnded needs to find the end.
    if (bytes.size() >= kExpressionLength) throw Error(QStringLiteral("Expressão longa demais para o índice %1.").arg(path));
    std::memcpy(p, bytes.constData(), size_t(bytes.size()));
}

}  // namespace

NtxFile::NtxFile(const QString& path) : file_(path, false) {
    const QByteArray& header = file_.read(0, kNtxPageSize);
    const auto* p = reinterpret_cast<const uchar*>(header.constData());
    const int keyLength = readLe16(p + 14);
    const int capacity = readLe16(p + 18);
    // The header must pass all these checks. The signature with the FOR bit masked must equal 6,
    // the key length must be 1 to 256, and the stored item size must equal key length + 8. A page
    // must hold at least two keys, and the offset table plus the items must fit in it: key length
    // 10 with capacity 48 needs 2 + 49 * 20 = 982 bytes, which fits.
    if ((readLe16(p) & ~kHasFor) != kSignature || keyLength < 1 || keyLength > 256 ||
        readLe16(p + 12) != keyLength + 8 || capacity < 2 || 2 + (capacity + 1) * (keyLength + 10) > kNtxPageSize) {
        throw Error(QStringLiteral("O arquivo %1 não é um índice Clipper (.NTX).").arg(path));
    }
    info_.keyLength = keyLength;
    capacity_ = capacity;
    // The tag's name is the file's complete base name in upper case, e.g. "clientes.ntx" gives
    // "CLIENTES".
    info_.definition.name = QFileInfo(path).completeBaseName().toUpper();
    info_.definition.expression = zeroEnded(header, kKeyExpressionAt, kExpressionLength);
    info_.definition.forExpression = zeroEnded(header, kForExpressionAt, kExpressionLength);
    info_.definition.unique = p[kUniqueAt] != 0;
    info_.definition.descending = p[kDescendingAt] != 0;
}

void NtxFile::flush() {
    if (file_.hasChanges()) {
        QByteArray header = file_.read(0, kNtxPageSize);
        auto* p = reinterpret_cast<uchar*>(header.data());
        // The 16-bit counter at offset 2 wraps after 65535. It is bumped only when something
        // changed, and hasChanges first makes attached holders write their pending blocks.
        writeLe16(p + 2, quint16(readLe16(p + 2) + 1));
        file_.write(0, header);
    }
    file_.flush();
}

std::unique_ptr<TagTree> NtxFile::tagTree(const QString& name, char pad) {
    return std::make_unique<NtxTree>(file_, NtxLayout(info_.keyLength, capacity_), info_.definition.descending);
}

void NtxFile::create(const QString& path, const TagDefinition& tag, int keyLength, int keyDecimals,
                     const IndexEntries& sortedEntries) {
    PageFile file(path, true);
    // The capacity comes from NtxLayout::capacityFor, since a new file has no header to read it
    // from.
    const NtxLayout layout(keyLength);
    QByteArray header(kNtxPageSize, '\0');
    auto* p = reinterpret_cast<uchar*>(header.data());
    const bool hasFor = !tag.forExpression.isEmpty();
    writeLe16(p, kSignature | (hasFor ? kHasFor : 0));
    writeLe16(p + 12, quint16(layout.itemSize()));
    writeLe16(p + 14, quint16(keyLength));
    writeLe16(p + 16, quint16(keyDecimals));
    writeLe16(p + 18, quint16(layout.maxItems));
    writeLe16(p + 20, quint16(layout.halfPage()));
    putText(p + kKeyExpressionAt, tag.expression, path);
    // A candidate tag is stored as unique, because the header has a single flag for both.
    p[kUniqueAt] = (tag.unique || tag.candidate) ? 1 : 0;
    p[kDescendingAt] = tag.descending ? 1 : 0;
    putText(p + kForExpressionAt, tag.forExpression, path);
    // The header block must exist at offset 0 before build runs, because newPage and setRoot read
    // and rewrite it. In a new, empty file this allocation returns offset 0, so tree pages start
    // at 1024.
    file.allocate(kNtxPageSize);
    file.write(0, header);
    NtxTree(file, layout, tag.descending).build(sortedEntries);
    file.flush();
}

}  // namespace kq::dbf::index

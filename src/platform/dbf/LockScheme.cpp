/*
 * Gives the one-byte lock offsets that each xBase scheme uses for the table header and for each
 * record.
 */
#include "dbf/LockScheme.h"

namespace kq::dbf {

namespace {
constexpr quint64 kClipperBase = 1000000000ull;
constexpr quint64 kFoxStructuralBase = 0x7FFFFFFEull;
constexpr quint64 kFoxBase = 0x40000000ull;
}  // namespace

LockRange headerLock(LockScheme scheme) {
    switch (scheme) {
    case LockScheme::Clipper: return {kClipperBase, 1};
    case LockScheme::FoxProStructural: return {kFoxStructuralBase, 1};
    case LockScheme::FoxPro: return {kFoxBase, 1};
    }
    // Reached only for a value outside the enumerators; it falls back to the Clipper layout.
    return {kClipperBase, 1};
}

LockRange recordLock(LockScheme scheme, quint32 recordNumber, int headerLength, int recordLength) {
    switch (scheme) {
    case LockScheme::Clipper: return {kClipperBase + recordNumber, 1};
    // Records count down from the header byte: record 1 locks 0x7FFFFFFD.
    case LockScheme::FoxProStructural: return {kFoxStructuralBase - recordNumber, 1};
    case LockScheme::FoxPro:
        // Example: with a 290-byte header and 100-byte records, record 3 locks 0x40000000 + 290 +
        // 200.
        return {kFoxBase + quint64(headerLength) + quint64(recordNumber - 1) * quint64(recordLength), 1};
    }
    return {kClipperBase + recordNumber, 1};
}

}  // namespace kq::dbf

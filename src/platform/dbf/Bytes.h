/*
 * Reads and writes 16-, 32- and 64-bit integers at raw byte pointers in little- or big-endian
 * order. The caller must have 2, 4 or 8 bytes there, because no bounds are checked.
 */
#pragma once

#include <QtGlobal>

namespace kq::dbf {

// The bytes are promoted to int before shifting, so (p[1] << 8) cannot lose bits.
inline quint16 readLe16(const uchar* p) { return quint16(p[0] | (p[1] << 8)); }
inline quint32 readLe32(const uchar* p) {
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}
inline qint64 readLe64(const uchar* p) {
    // Built from two little-endian 32-bit halves, the lower half first in memory.
    return qint64(quint64(readLe32(p)) | (quint64(readLe32(p + 4)) << 32));
}
inline quint32 readBe32(const uchar* p) {
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}
inline quint16 readBe16(const uchar* p) { return quint16((p[0] << 8) | p[1]); }

inline void writeLe16(uchar* p, quint16 v) {
    p[0] = uchar(v);
    p[1] = uchar(v >> 8);
}
inline void writeLe32(uchar* p, quint32 v) {
    for (int i = 0; i < 4; ++i) p[i] = uchar(v >> (8 * i));
}
inline void writeLe64(uchar* p, qint64 v) {
    // Shifting the value as unsigned keeps a negative value's bits without sign extension.
    for (int i = 0; i < 8; ++i) p[i] = uchar(quint64(v) >> (8 * i));
}
inline void writeBe32(uchar* p, quint32 v) {
    for (int i = 0; i < 4; ++i) p[i] = uchar(v >> (8 * (3 - i)));
}
inline void writeBe16(uchar* p, quint16 v) {
    p[0] = uchar(v >> 8);
    p[1] = uchar(v);
}

}  // namespace kq::dbf

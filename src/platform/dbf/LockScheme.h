#pragma once

#include <QtGlobal>

namespace kq::dbf {

// Where the xBase programs put their one-byte record and header locks (far beyond the data, so that the
// mandatory locks of Windows never block a read).
enum class LockScheme {
    Clipper,          // header 1,000,000,000; record 1,000,000,000 + n (tables without a structural .CDX)
    FoxProStructural, // header 0x7FFFFFFE; record 0x7FFFFFFE - n (a structural .CDX is open)
    FoxPro,           // header 0x40000000; record 0x40000000 + the record's offset in the file
};

struct LockRange {
    quint64 offset = 0;
    quint64 length = 1;
};

LockRange headerLock(LockScheme scheme);
LockRange recordLock(LockScheme scheme, quint32 recordNumber, int headerLength, int recordLength);

}  // namespace kq::dbf

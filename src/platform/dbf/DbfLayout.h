#pragma once

#include <QtGlobal>

// Where things lie in a DBF file: a 32-byte header, one 32-byte descriptor a field, the header's end mark,
// (Visual FoxPro: a 263-byte backlink to the database container), then the records, each starting with its
// delete flag, and on most files an end-of-file mark. Integers are little-endian.
namespace kq::dbf::layout {

namespace header {
constexpr int kVersion = 0;       // 1 byte: the file's kind (see version::)
constexpr int kLastUpdate = 1;    // 3 bytes: year, month, day
constexpr int kRecordCount = 4;   // 4 bytes
constexpr int kHeaderLength = 8;  // 2 bytes: up to the first record
constexpr int kRecordLength = 10; // 2 bytes: delete flag included
constexpr int kTableFlags = 28;   // 1 byte, Visual FoxPro (see tableFlag::)
constexpr int kCodePageMark = 29; // 1 byte
constexpr int kSize = 32;
}  // namespace header

namespace descriptor {
constexpr int kName = 0;          // 11 bytes, NUL-padded
constexpr int kNameLength = 11;
constexpr int kType = 11;         // 1 byte
constexpr int kOffset = 12;       // 4 bytes, Visual FoxPro: the field's offset in the record
constexpr int kLength = 16;       // 1 byte
constexpr int kDecimals = 17;     // 1 byte; a Clipper character field keeps its length's high byte here
constexpr int kFlags = 18;        // 1 byte, Visual FoxPro (see fieldFlag::)
constexpr int kSize = 32;
}  // namespace descriptor

namespace version {
constexpr quint8 kPlain = 0x03;        // dBase III and its successors without a memo file
constexpr quint8 kDBase3Memo = 0x83;   // with a dBase III .DBT
constexpr quint8 kDBase4Memo = 0x8B;   // with a dBase IV .DBT
constexpr quint8 kDBase4Sql = 0xCB;    // with a dBase IV .DBT
constexpr quint8 kFoxProMemo = 0xF5;   // with an .FPT
constexpr quint8 kVisualFoxPro = 0x30;
constexpr quint8 kVisualFoxProAutoIncrement = 0x31;
constexpr quint8 kVisualFoxProVarchar = 0x32;
}  // namespace version

namespace tableFlag {
constexpr quint8 kStructuralCdx = 0x01;
constexpr quint8 kHasMemo = 0x02;
}  // namespace tableFlag

namespace fieldFlag {
constexpr quint8 kSystem = 0x01;
constexpr quint8 kNullable = 0x02;
constexpr quint8 kBinary = 0x04;
}  // namespace fieldFlag

constexpr char kHeaderEnd = 0x0D;
constexpr char kEndOfFile = 0x1A;
constexpr char kDeleted = '*';
constexpr int kBacklinkLength = 263;  // Visual FoxPro, after the header's end mark
constexpr int kMaxNameLength = 10;

// The length a field of `type` always has (0: the length is the field's own).
constexpr int fixedFieldLength(char type, bool visualFoxPro) {
    switch (type) {
    case 'D': return 8;
    case 'L': return 1;
    case 'I': return 4;
    case 'B': case 'Y': case 'T': return 8;
    case 'M': case 'G': case 'P': case 'W': return visualFoxPro ? 4 : 10;
    default: return 0;
    }
}

}  // namespace kq::dbf::layout

#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace kq::dbf::journal {

// A transaction's journal file: a fixed start, then entries, each its payload's length and CRC-32 before
// the payload, so that a file cut short while it was written is read up to its last whole entry.
// A payload is one kind byte and:
//   Table:  table id (16 bits), the table's file name (UTF-8) in the journal's folder
//   Before: table id, record number (32 bits), the record's bytes before the transaction changed it
//   Append: table id, record number, the bytes the transaction appended
enum class Kind : char { Table = 'T', Before = 'B', Append = 'A' };

struct Entry {
    Kind kind = Kind::Table;
    quint16 table = 0;
    quint32 record = 0;
    QByteArray data;  // the file name of a Table entry, the record bytes of the others
};

QByteArray fileStart();
QByteArray encode(const Entry& entry);
// Every whole entry after the file start, in order; stops at the first entry that is cut short or whose
// checksum fails. Nothing for a file that does not start as a journal.
std::vector<Entry> decode(const QByteArray& file);

// The journals of a folder are hidden files whose name starts with this.
inline constexpr char kFilePrefix[] = ".kqjournal-";
// The byte range whose OS lock says the journal's owner is alive.
inline constexpr qint64 kOwnerLockOffset = 0x7FFFFFF0;

}  // namespace kq::dbf::journal

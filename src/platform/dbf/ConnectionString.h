#pragma once

#include <QString>

namespace kq::dbf {

// The parts of a DBF folder connection string ("Provider=VFPOLEDB.1;Data Source=C:\KQ\ESTOQUE;
// Password="";Collating Sequence=MACHINE") that the engine uses.
struct ConnectionString {
    QString dataSource;          // the folder as written (a Windows path or a local one)
    QString collatingSequence;   // "MACHINE" when absent

    // Keys are matched without regard to case; values may be quoted with "..." ("" inside for a quote).
    static ConnectionString parse(const QString& text);
    static QString build(const QString& folder);
};

}  // namespace kq::dbf

#pragma once

#include "dbf/DbfTable.h"

#include <memory>
#include <optional>
#include <vector>

struct sqlite3_value;
struct sqlite3_index_info;

namespace kq::dbf {

// How a condition on a field narrows the keys of a tag on it.
enum class SeekOp {
    Equal,   // = and IN
    AtLeast, // > and >=
    AtMost,  // < and <=
    Prefix,  // LIKE 'text%'
};

struct SeekTerm {
    SeekOp op;
    sqlite3_value* value;
};

// Record lookups through the tags of a table's index files (its structural .CDX and its .NTX files) for
// conditions on a field that is a tag's whole key: FIELD serves every condition, UPPER(FIELD) equality and LIKE
// prefixes (the value upper-cased). Tags with a FOR condition and unique tags hold only some records and are
// never used. A tag answers the records of its key range - a superset of those that meet the conditions, which
// SQLite checks again on every record - in record order, as a scan would give them.
//
// An index is trusted only while it cannot be older than the table: when the table's file was modified after
// the index file, some program wrote records without the index, and seek() answers nothing so that the caller
// scans. Index files that changed since they were read are read afresh (no cached page outlives them).
class IndexSeeker {
public:
    IndexSeeker(const QString& tablePath, const TableStructure& structure);
    ~IndexSeeker();
    IndexSeeker(const IndexSeeker&) = delete;
    IndexSeeker& operator=(const IndexSeeker&) = delete;

    // Whether a tag can narrow a condition `op` on the field.
    bool serves(int fieldIndex, SeekOp op) const;
    // The record numbers in the range of the best tag for the terms (all on `fieldIndex`), sorted; nothing when
    // no trusted tag serves them.
    std::optional<std::vector<quint32>> seek(DbfTable& table, int fieldIndex, const std::vector<SeekTerm>& terms);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// The virtual table's side. A seek plan has a negative idxNum (minus one minus the field's index) and an idxStr
// with one letter per argument: E equality, I an IN list taken at once, L lower bound, U upper bound, P LIKE.
// `rangeCollation` is the collation under which the table's text sorts as its code page's bytes.
bool planIndexSeek(const IndexSeeker& seeker, const TableStructure& structure, const QString& rangeCollation,
                   sqlite3_index_info* info);
inline bool isSeekPlan(int idxNum) { return idxNum < 0; }
inline int seekField(int idxNum) { return -idxNum - 1; }
// The records of a seek plan; nothing when no trusted tag answers (the caller then looks them up otherwise).
std::optional<std::vector<quint32>> runIndexSeek(IndexSeeker& seeker, DbfTable& table, int idxNum, const char* idxStr,
                                                 sqlite3_value** argv);
// The argument holding the plan's equality (for a lookup without the tag), or -1.
int seekEqualityArgument(const char* idxStr);

}  // namespace kq::dbf

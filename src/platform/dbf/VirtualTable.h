#pragma once

#include <QString>
#include <functional>

struct sqlite3;

namespace kq::dbf {

class TableHandle;

// Registers the "dbf" module: `CREATE VIRTUAL TABLE temp.X USING dbf(X)` makes the table that
// `findTable("X")` answers reachable from SQL. Deleted records are skipped; the rowid is the record number;
// equality and IN on an indexable field go through the table's hash index; INSERT, UPDATE and DELETE follow
// the DBF write protocol. `touched` is told of every table a statement opens.
struct ModuleContext {
    std::function<TableHandle*(const QString&)> findTable;
    std::function<void(TableHandle*)> touched;
};

void registerDbfModule(sqlite3* db, ModuleContext* context);

// The column declaration the module gives a field ("CHAR(13) COLLATE FOX_CP1252", "NUMERIC(12,3)", "DATE").
QString declaredType(const struct Field& field, const QString& collation);

}  // namespace kq::dbf

#pragma once

#include <QString>

namespace kq::sql {
class Connection;
}

namespace kq::maintenance {

// The folder of a DBF connection (what it describes itself as); throws kq::Error when it is no folder.
QString dbfFolder(const sql::Connection& connection);

// A table name a person typed that is put into a statement: it must be a plain name ([A-Za-z_][A-Za-z0-9_]*,
// no path, no quote, no extension) of a DBF table of the connection's folder. Throws kq::Error otherwise;
// answers the name trimmed.
QString requireFolderTable(const sql::Connection& connection, const QString& typed);

}  // namespace kq::maintenance

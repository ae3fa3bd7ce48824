#pragma once

#include <QString>

namespace kq::dbf {
class FolderConnection;
}

namespace kq::maintenance {

// A table name a person typed that is put into a statement: it must be a plain name ([A-Za-z_][A-Za-z0-9_]*,
// no path, no quote, no extension) of a DBF table of the connection's folder. Throws kq::Error otherwise;
// answers the name trimmed.
QString requireFolderTable(dbf::FolderConnection& connection, const QString& typed);

}  // namespace kq::maintenance

#pragma once

#include "dbf/DbfTable.h"
#include "dbf/TableCreator.h"
#include "sql/Connection.h"
#include "sql/Value.h"

#include <QList>
#include <QString>

namespace kq::test {

// Appends one record to the table at `path` through the file layer, values in field order.
inline void appendRecord(const QString& path, const QList<sql::Value>& values, bool deleted = false) {
    dbf::DbfTable table(path, QStringLiteral("T"), {});
    QByteArray image = table.codec().blankRecord();
    for (int i = 0; i < values.size(); ++i) table.encode(i, values[i], image, true);
    if (deleted) image[0] = '*';
    table.append(image);
    table.finish(true);
}

// The rows of a query as "cell|cell;cell|cell", each cell's text without its trailing blanks.
QString queryText(sql::Connection& connection, const QString& statement);

// Runs /usr/bin/python3 with `script` and answers its standard output; empty with `error` set on failure.
QByteArray runPython(const QString& script, const QStringList& args, QString* error);

}  // namespace kq::test

/*
 * Writes tables into the temporary folder through the demo table writer, opens connections on that
 * folder with a chosen lock wait, and reads files back by running a Python dbfread script whose
 * JSON output becomes a QJsonArray. column then flattens one field of those rows into a single
 * string for comparisons.
 */
#include "MaintenanceFixture.h"

#include "DbfFixtures.h"

#include <QJsonDocument>
#include <QStringList>

namespace kq::test {

MaintenanceFolder::MaintenanceFolder() = default;

// All rows are added before the single write() call puts the table file in the folder.
void MaintenanceFolder::write(const QString& table, const QString& layout, const QList<demo::Row>& rows) {
    demo::TableWriter writer(path(), table, layout);
    for (const demo::Row& row : rows) writer.add(row);
    writer.write();
}

std::unique_ptr<dbf::FolderConnection> MaintenanceFolder::connect(int lockWaitMs) const {
    dbf::FolderOptions options;
    options.lockWaitMs = lockWaitMs;
    // The connection is opened before it is returned, so callers get a live one; only the lock
    // wait differs from the default options.
    auto connection = std::make_unique<dbf::FolderConnection>(dbf::FolderConnection::connectionString(path()), options);
    connection->open();
    return connection;
}

QJsonArray MaintenanceFolder::dbfread(const QString& fileName, QString* error) const {
    // The file path is argv[1]. Dates become ISO text, Decimals become floats and strings are
    // stripped; if the output is not a JSON array, fromJson yields an empty array.
    const QByteArray json = runPython(QStringLiteral(R"(
import sys, json, datetime, decimal
import dbfread
rows = []
for r in dbfread.DBF(sys.argv[1], encoding='cp1252', ignore_missing_memofile=True):
    out = {}
    for k, v in r.items():
        if isinstance(v, (datetime.date, datetime.datetime)): v = v.isoformat()
        elif isinstance(v, decimal.Decimal): v = float(v)
        elif isinstance(v, str): v = v.strip()
        out[k] = v
    rows.append(out)
print(json.dumps(rows))
)"),
                                      {file(fileName)}, error);
    return QJsonDocument::fromJson(json).array();
}

// A row without the field adds an empty cell, so the number of "|" separators always follows the
// row count.
QString column(const QJsonArray& rows, const QString& name) {
    QStringList cells;
    for (const auto& row : rows) cells << row.toObject().value(name).toVariant().toString();
    return cells.join(u'|');
}

}  // namespace kq::test

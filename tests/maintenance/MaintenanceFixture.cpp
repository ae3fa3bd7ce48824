#include "MaintenanceFixture.h"

#include "DbfFixtures.h"
#include "sql/Connection.h"

#include <QJsonDocument>
#include <QStringList>

namespace kq::test {

MaintenanceFolder::MaintenanceFolder() = default;

void MaintenanceFolder::write(const QString& table, const QString& layout, const QList<demo::Row>& rows) {
    demo::TableWriter writer(path(), table, layout);
    for (const demo::Row& row : rows) writer.add(row);
    writer.write();
}

std::unique_ptr<dbf::FolderConnection> MaintenanceFolder::connect(int lockWaitMs) const {
    dbf::FolderOptions options;
    options.lockWaitMs = lockWaitMs;
    auto connection = std::make_unique<dbf::FolderConnection>(dbf::FolderConnection::connectionString(path()), options);
    connection->open();
    return connection;
}

QJsonArray MaintenanceFolder::dbfread(const QString& fileName, QString* error) const {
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

LockHolder::LockHolder(const QString& path, quint64 offset) {
    process_.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import sys, fcntl, os, time
fd = os.open(sys.argv[1], os.O_RDWR)
fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB, 1, int(sys.argv[2]))
print('locked', flush=True)
time.sleep(60)
)"),
                                                        path, QString::number(offset)});
    ready_ = process_.waitForReadyRead(20000) && process_.readAll().startsWith("locked");
}

LockHolder::~LockHolder() {
    process_.kill();
    process_.waitForFinished();
}

void writeCestProducts(sql::Connection& db) {
    db.execute(QStringLiteral("CREATE TABLE CEST (CEST VARCHAR(9), NCM VARCHAR(10), DESCRICAO VARCHAR(300))"), {});
    db.execute(QStringLiteral("CREATE TABLE ITENS (CODIG CHAR(13) NOT NULL PRIMARY KEY, CLFISCAL VARCHAR(10), CEST VARCHAR(9))"), {});
    db.execute(QStringLiteral("INSERT INTO CEST VALUES ('0100100', '1111', 'CONHECIDO')"), {});
    for (const char* values : {"('P1', '1111', NULL)", "('P2', '2222', NULL)", "('P3', '2222', 'X')", "('P4', '3333', NULL)"})
        db.execute(QStringLiteral("INSERT INTO ITENS VALUES %1").arg(QString::fromLatin1(values)), {});
}

QString column(const QJsonArray& rows, const QString& name) {
    QStringList cells;
    for (const auto& row : rows) cells << row.toObject().value(name).toVariant().toString();
    return cells.join(u'|');
}

}  // namespace kq::test

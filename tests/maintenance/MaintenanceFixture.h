#pragma once

#include "dbf/FolderConnection.h"
#include "demo/DemoTableWriter.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace kq::test {

// A temporary DBF folder for the maintenance commands: tables written with the demo writer, read back with
// python3-dbfread.
class MaintenanceFolder {
public:
    MaintenanceFolder();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

    void write(const QString& table, const QString& layout, const QList<demo::Row>& rows);
    // An open connection to the folder; lock waits of `lockWaitMs`.
    std::unique_ptr<dbf::FolderConnection> connect(int lockWaitMs = 5000) const;

    // The live rows of a table file as python3-dbfread reads them: texts trimmed, dates "YYYY-MM-DD",
    // numbers as numbers. Empty with `error` set when dbfread cannot run.
    QJsonArray dbfread(const QString& fileName, QString* error) const;

private:
    QTemporaryDir dir_;
};

// One column of `rows`, "|" between rows: "10|0|-2.5".
QString column(const QJsonArray& rows, const QString& name);

}  // namespace kq::test

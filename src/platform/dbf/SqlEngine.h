#pragma once

#include "dbf/FolderConnection.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace kq::dbf {

struct Recovery;

// The SQL side of a folder connection: one in-memory SQLite database whose tables are the folder's DBF
// files, reached as virtual tables.
class SqlEngine {
public:
    SqlEngine(const QString& folder, const FolderOptions& options);
    ~SqlEngine();
    SqlEngine(const SqlEngine&) = delete;
    SqlEngine& operator=(const SqlEngine&) = delete;

    std::unique_ptr<sql::ResultSet> query(const QString& sql, const sql::Params& params, sql::ParamStyle style);
    std::int64_t execute(const QString& sql, const sql::Params& params, sql::ParamStyle style);

    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;
    // See FolderConnection::holdAppendLock.
    void holdAppendLock(const QString& table);

    QList<sql::Column> tableFields(const QString& table);
    QStringList tableNames() const;
    std::unique_ptr<sql::ResultSet> openTable(const QString& table);
    QStringList writtenTablesWithIndexFiles() const;
    // What the roll-back of an interrupted transaction did when the folder was opened.
    const Recovery& recoveryOnOpen() const;

    struct Impl;

private:
    std::shared_ptr<Impl> d;
};

}  // namespace kq::dbf

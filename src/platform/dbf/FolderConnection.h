#pragma once

#include "sql/Connection.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace kq::dbf {

class SqlEngine;

// How a folder connection treats what the tables themselves do not say.
struct FolderOptions {
    // Code page of tables whose header carries no code page mark (the "CaminhoDBF"/"codepage" setting).
    QString codePage = QStringLiteral("1252");
    // Tables without a structural .CDX are locked as the Clipper-family programs lock them; set this when
    // the suite's programs use the Visual FoxPro offsets on such tables.
    bool foxProLocksWithoutCdx = false;
    // How long a write waits for a record or header lock another program holds before it fails.
    int lockWaitMs = 5000;
};

// SQL over the DBF tables of one folder: every DBF file is a table of its name (case ignored, with or
// without ".dbf"), deleted records are invisible, writes take the locks the suite's own programs take.
// A transaction keeps the locks of every record its statements wrote until commit() or rollback(), and
// notes their before-images in a journal beside the tables, so that a transaction its program never ended
// is rolled back by the next open of the folder. A statement that fails inside it is undone by itself; a
// lock that another program keeps past the wait rolls the whole transaction back, and its error says so.
class FolderConnection : public sql::Connection {
public:
    explicit FolderConnection(const QString& connectionString = {}, FolderOptions options = {});
    ~FolderConnection() override;

    // "Provider=VFPOLEDB.1;Data Source=<folder>;Password="";Collating Sequence=MACHINE"
    static QString connectionString(const QString& folder);

    void setConnectionString(const QString& connectionString);
    QString connectionString() const { return connectionString_; }
    void setOptions(const FolderOptions& options);
    const FolderOptions& options() const { return options_; }
    // The local folder the connection string names (a Windows path mapped to this machine).
    QString folder() const;

    // The tables of the folder, by file name without ".dbf", sorted.
    QStringList tableNames() const;
    // Every live record of a table, all fields, in record order.
    std::unique_ptr<sql::ResultSet> openTable(const QString& table);

    // Tables written through this connection that have index files the engine does not keep (.MDX, .IDX)
    // beside them: the suite must reorganise those (the .CDX and .NTX files are kept on every write).
    QStringList writtenTablesWithIndexFiles() const;

    // What the user must know about the last open: a transaction a program left unfinished in the folder
    // was rolled back, and which tables it restored. Empty when there was none.
    QString recoveryNotice() const;

private:
    void openSession() override;
    void closeSession() override;
    bool sessionOpen() const override;
    QString target() const override;
    std::unique_ptr<sql::ResultSet> runQuery(const QString& sql, const sql::Params& params,
                                             sql::ParamStyle style) override;
    std::int64_t runCommand(const QString& sql, const sql::Params& params, sql::ParamStyle style) override;
    void beginEngineTransaction() override;
    void commitEngineTransaction() override;
    void rollbackEngineTransaction() override;
    bool engineTransactionOpen() const override;
    QList<sql::Column> readTableFields(const QString& table) override;
    // The table's append lock (its header lock), held until the transaction ends.
    void reserveEngineTableForAppend(const QString& table) override;
    QString engineOpenNotice() const override { return recoveryNotice(); }

    SqlEngine& engine() const;

    QString connectionString_;
    FolderOptions options_;
    std::unique_ptr<SqlEngine> engine_;
};

}  // namespace kq::dbf

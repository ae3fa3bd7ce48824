/*
 * Maps the sql::Connection session hooks onto one SqlEngine that exists only while a session is
 * open. openSession resolves the folder from the connection string, checks that it is an existing
 * directory and builds the engine over its absolute path; closeSession drops it. Query, command,
 * transaction-control, append-reservation and table calls go through engine(), which throws when
 * no session is open, while the transaction probe, the index-file list and the recovery notice
 * answer false or empty instead. Changing the connection string or the options closes the session
 * first, so the next open uses the new values.
 */
#include "dbf/FolderConnection.h"

#include "base/Error.h"
#include "base/PathMap.h"
#include "dbf/ConnectionString.h"
#include "dbf/JournalRecovery.h"
#include "dbf/SqlEngine.h"

#include <QDir>

namespace kq::dbf {

FolderConnection::FolderConnection(const QString& connectionString, FolderOptions options)
    : connectionString_(connectionString), options_(std::move(options)) {}

// Inside the destructor, virtual calls made by close() still dispatch to this class's overrides,
// so the engine is released here rather than by the member's own destruction afterwards.
FolderConnection::~FolderConnection() { close(); }

QString FolderConnection::connectionString(const QString& folder) { return ConnectionString::build(folder); }

void FolderConnection::setConnectionString(const QString& connectionString) {
    close();
    connectionString_ = connectionString;
}

void FolderConnection::setOptions(const FolderOptions& options) {
    close();
    options_ = options;
}

QString FolderConnection::folder() const {
    // An empty connection string gives an empty folder without being parsed, and openSession turns
    // that into its missing-folder error.
    if (connectionString_.isEmpty()) return {};
    return kq::paths::toLocal(ConnectionString::parse(connectionString_).dataSource);
}

void FolderConnection::openSession() {
    const QString dir = folder();
    if (dir.isEmpty()) throw Error(QStringLiteral("A conexão DBF não indica a pasta das tabelas"));
    const QFileInfo info(dir);
    if (!info.exists() || !info.isDir())
        throw Error(QStringLiteral("A pasta DBF \"%1\" não existe").arg(dir));
    // The engine gets the absolute path, so a relative folder is resolved against the current
    // directory once, at open time.
    engine_ = std::make_unique<SqlEngine>(info.absoluteFilePath(), options_);
}

void FolderConnection::closeSession() { engine_.reset(); }

bool FolderConnection::sessionOpen() const { return engine_ != nullptr; }

QString FolderConnection::target() const {
    if (connectionString_.isEmpty()) return QStringLiteral("DBF (sem pasta)");
    return folder();
}

SqlEngine& FolderConnection::engine() const {
    // Every hook that needs the engine passes through here, so a call on a closed connection fails
    // with this message naming the connection instead of dereferencing null.
    if (!engine_) throw Error(QStringLiteral("A conexão com %1 não está aberta.").arg(description()));
    return *engine_;
}

std::unique_ptr<sql::ResultSet> FolderConnection::runQuery(const QString& sql, const sql::Params& params,
                                                           sql::ParamStyle style) {
    return engine().query(sql, params, style);
}

std::int64_t FolderConnection::runCommand(const QString& sql, const sql::Params& params, sql::ParamStyle style) {
    return engine().execute(sql, params, style);
}

void FolderConnection::beginEngineTransaction() { engine().beginTransaction(); }
void FolderConnection::commitEngineTransaction() { engine().commit(); }
void FolderConnection::rollbackEngineTransaction() { engine().rollback(); }
// Unlike engine(), this answers false rather than throwing when no session is open, so it can be
// asked at any time.
bool FolderConnection::engineTransactionOpen() const { return engine_ && engine_->inTransaction(); }

void FolderConnection::reserveEngineTableForAppend(const QString& table) { engine().holdAppendLock(table); }

QList<sql::Column> FolderConnection::readTableFields(const QString& table) { return engine().tableFields(table); }

QStringList FolderConnection::tableNames() const { return engine().tableNames(); }

std::unique_ptr<sql::ResultSet> FolderConnection::openTable(const QString& table) {
    return engine().openTable(table);
}

// With no session this answers an empty list instead of throwing; recoveryNotice below does the
// same with an empty text.
QStringList FolderConnection::writtenTablesWithIndexFiles() const {
    return engine_ ? engine_->writtenTablesWithIndexFiles() : QStringList{};
}

QString FolderConnection::recoveryNotice() const {
    return engine_ ? engine_->recoveryOnOpen().notice() : QString();
}

}  // namespace kq::dbf

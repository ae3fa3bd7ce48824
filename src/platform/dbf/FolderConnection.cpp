#include "dbf/FolderConnection.h"

#include "base/Error.h"
#include "dbf/ConnectionString.h"
#include "dbf/SqlEngine.h"

#if __has_include("base/PathMap.h")
#include "base/PathMap.h"
#define KQ_DBF_HAS_PATHMAP 1
#endif

#include <QDir>

namespace kq::dbf {

namespace {

QString localPath(const QString& path) {
#ifdef KQ_DBF_HAS_PATHMAP
    return kq::paths::toLocal(path);
#else
    QString local = path;
    local.replace(u'\\', u'/');
    return local;
#endif
}

}  // namespace

FolderConnection::FolderConnection(const QString& connectionString, FolderOptions options)
    : connectionString_(connectionString), options_(std::move(options)) {}

FolderConnection::~FolderConnection() = default;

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
    if (connectionString_.isEmpty()) return {};
    return localPath(ConnectionString::parse(connectionString_).dataSource);
}

void FolderConnection::open() {
    close();
    const QString dir = folder();
    if (dir.isEmpty()) throw Error(QStringLiteral("The DBF connection has no folder to open"));
    const QFileInfo info(dir);
    if (!info.exists() || !info.isDir())
        throw Error(QStringLiteral("The DBF folder \"%1\" does not exist").arg(dir));
    engine_ = std::make_unique<SqlEngine>(info.absoluteFilePath(), options_);
}

void FolderConnection::close() { engine_.reset(); }

bool FolderConnection::isOpen() const { return engine_ != nullptr; }

QString FolderConnection::description() const {
    if (connectionString_.isEmpty()) return QStringLiteral("DBF (no folder)");
    return folder();
}

SqlEngine& FolderConnection::engine() {
    if (!engine_)
        throw Error(QStringLiteral("The DBF connection to \"%1\" is not open").arg(description()));
    return *engine_;
}

std::unique_ptr<sql::ResultSet> FolderConnection::query(const QString& sql, const sql::Params& params,
                                                         sql::ParamStyle style) {
    return engine().query(sql, params, style);
}

std::int64_t FolderConnection::execute(const QString& sql, const sql::Params& params, sql::ParamStyle style) {
    return engine().execute(sql, params, style);
}

void FolderConnection::beginTransaction() { engine().beginTransaction(); }
void FolderConnection::commit() { engine().commit(); }
void FolderConnection::rollback() { engine().rollback(); }
bool FolderConnection::inTransaction() const { return engine_ && engine_->inTransaction(); }

QList<sql::Column> FolderConnection::tableFields(const QString& table) { return engine().tableFields(table); }

QStringList FolderConnection::tableNames() const {
    if (!engine_) throw Error(QStringLiteral("The DBF connection to \"%1\" is not open").arg(description()));
    return engine_->tableNames();
}

std::unique_ptr<sql::ResultSet> FolderConnection::openTable(const QString& table) {
    return engine().openTable(table);
}

QStringList FolderConnection::writtenTablesWithIndexFiles() const {
    return engine_ ? engine_->writtenTablesWithIndexFiles() : QStringList{};
}

}  // namespace kq::dbf

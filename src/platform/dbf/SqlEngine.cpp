#include "dbf/SqlEngine.h"

#include "base/Error.h"

#include <QDir>

namespace kq::dbf {

struct SqlEngine::Impl {
    QString folder;
    FolderOptions options;
};

SqlEngine::SqlEngine(const QString& folder, const FolderOptions& options) : d(std::make_unique<Impl>()) {
    d->folder = folder;
    d->options = options;
}

SqlEngine::~SqlEngine() = default;

static Error notYet() { return Error(QStringLiteral("SQL over DBF folders is not available in this build yet")); }

std::unique_ptr<sql::ResultSet> SqlEngine::query(const QString&, const sql::Params&, sql::ParamStyle) {
    throw notYet();
}
std::int64_t SqlEngine::execute(const QString&, const sql::Params&, sql::ParamStyle) { throw notYet(); }
void SqlEngine::beginTransaction() { throw notYet(); }
void SqlEngine::commit() { throw notYet(); }
void SqlEngine::rollback() { throw notYet(); }
bool SqlEngine::inTransaction() const { return false; }
QList<sql::Column> SqlEngine::tableFields(const QString&) { throw notYet(); }

QStringList SqlEngine::tableNames() const {
    QStringList names;
    const auto files = QDir(d->folder).entryInfoList({QStringLiteral("*.dbf")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const auto& file : files) names << file.completeBaseName();
    return names;
}

std::unique_ptr<sql::ResultSet> SqlEngine::openTable(const QString&) { throw notYet(); }
QStringList SqlEngine::writtenTablesWithIndexFiles() const { return {}; }

}  // namespace kq::dbf

/*
 * Runs Fox-dialect SQL over a folder of DBF files through an in-memory SQLite database, where each
 * file becomes a temp virtual table of the dbf module. Impl translates, prepares and caches
 * statements. DbfResultSet and execute step them between beginStatement and endStatement, so the
 * tables the module touched are closed once no statement runs and no transaction is open. Each
 * statement's writes are captured and undone on failure. A transaction adds a journal, which
 * settles every touched table before any lock is released.
 */
#include "dbf/SqlEngine.h"

#include "base/Error.h"
#include "dbf/FoxDialect.h"
#include "dbf/FoxMessages.h"
#include "dbf/Journal.h"
#include "dbf/JournalRecovery.h"
#include "dbf/ResultConversion.h"
#include "dbf/SqlFunctions.h"
#include "dbf/TableHandle.h"
#include "dbf/VirtualTable.h"
#include "sql/NamedParams.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <map>
#include <set>
#include <sqlite3.h>

namespace kq::dbf {

namespace {

// Doubles any double quote and wraps the name, so that it can serve as an SQL identifier: My"T
// becomes "My""T".
QString quoted(const QString& name) {
    QString s = name;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

// Example: " itens.dbf" gives ITENS, while ITENS.ATU keeps its extension and stays ITENS.ATU.
QString tableKey(const QString& name) {
    QString key = name.trimmed();
    if (key.endsWith(QStringLiteral(".dbf"), Qt::CaseInsensitive)) key.chop(4);
    return key.toUpper();
}

// Binary C, V and M fields come out as blobs, and so does any type letter not listed here.
sql::FieldKind fieldKind(const Field& f) {
    switch (f.type) {
    case 'C': case 'V': case 'M': return f.isBinary() ? sql::FieldKind::Blob : sql::FieldKind::Text;
    case 'N': case 'Y': return sql::FieldKind::Decimal;
    case 'F': case 'B': return sql::FieldKind::Float;
    case 'I': return sql::FieldKind::Integer;
    case 'D': return sql::FieldKind::Date;
    case 'T': return sql::FieldKind::DateTime;
    case 'L': return sql::FieldKind::Boolean;
    default: return sql::FieldKind::Blob;
    }
}

}  // namespace

// Held through shared_ptr by SqlEngine and by each DbfResultSet, so a live result set keeps the
// database, cache and handles alive after the engine is gone.
struct SqlEngine::Impl {
    QString folder;
    FolderOptions options;
    TableOptions tableOptions;
    sqlite3* db = nullptr;
    ModuleContext module;
    std::unique_ptr<Journal> journal;  // while a transaction is open; outlives the tables that note in it
    // The handles own the tables. The module reaches them as raw pointers through find(), and
    // those pointers stay valid until the entry is erased.
    std::map<QString, std::unique_ptr<TableHandle>> tables;  // by upper-case name
    // A name found broken is skipped by later scans, and its message answers any lookup of that
    // name.
    QMap<QString, QString> brokenTables;                      // upper-case name -> what is wrong
    // The handles the module touched since the files were last closed; endStatement closes them
    // all once nothing runs.
    std::set<TableHandle*> openHandles;
    // The handles written by the current statement, each one capturing its writes so that a
    // failure can undo them.
    std::set<TableHandle*> writeTouched;
    bool statementWrites = false;
    int activeStatements = 0;
    bool transaction = false;
    // The names of tables with index files that were written, reported by
    // writtenTablesWithIndexFiles.
    QSet<QString> indexedWrites;
    Recovery recovery;  // of an interrupted transaction, when the folder was opened

    // Prepared statements by their text, reused while not running: a loop of per-product statements then
    // pays for translation and planning once.
    struct CachedStatement {
        sqlite3_stmt* stmt = nullptr;
        QStringList names;
        // True while a statement is using it. The same text prepared meanwhile gets a fresh
        // statement, which is not cached.
        bool busy = false;
    };
    // Nothing is evicted once the cache is full: any further text is prepared each time and
    // finalized on release.
    static constexpr int kCacheSize = 64;
    QHash<QString, CachedStatement> statementCache;

    ~Impl() {
        for (auto* h : openHandles) h->closeFile();
        for (auto& cached : statementCache) sqlite3_finalize(cached.stmt);
        if (db) sqlite3_close_v2(db);
    }

    [[noreturn]] void sqlError() const { throw Error(userMessage(QString::fromUtf8(sqlite3_errmsg(db)))); }

    // Makes every DBF file of the folder a table; answers whether a new one was found.
    bool scanFolder() {
        bool added = false;
        // Only files matching *.dbf are scanned, in name order; files with other extensions come
        // in through registerFile.
        const auto files = QDir(folder).entryInfoList({QStringLiteral("*.dbf")}, QDir::Files, QDir::Name);
        for (const auto& file : files) {
            const QString name = file.completeBaseName();
            const QString key = name.toUpper();
            if (tables.count(key) || brokenTables.contains(key)) continue;
            try {
                // A file that fails to open is recorded as broken rather than stopping the scan.
                tables[key] = std::make_unique<TableHandle>(file.absoluteFilePath(), name, tableOptions);
            } catch (const Error& e) {
                brokenTables[key] = e.message();
                continue;
            }
            const QByteArray create =
                QStringLiteral("CREATE VIRTUAL TABLE temp.%1 USING dbf(%1)").arg(quoted(name)).toUtf8();
            char* message = nullptr;
            if (sqlite3_exec(db, create.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
                // A table SQLite refuses is recorded as broken and its handle dropped, so that
                // tables and the schema agree.
                brokenTables[key] = QString::fromUtf8(message);
                tables.erase(key);
            } else {
                added = true;
            }
            sqlite3_free(message);
        }
        return added;
    }

    // A table named by its file with an extension other than .dbf ("ITENS.ATU"), registered on first use.
    bool registerFile(const QString& name) {
        // Only a name with a dot whose extension tableKey keeps, and that is not yet a table, goes
        // on. "ITENS.ATU" passes; "itens.dbf" and "ITENS" do not.
        if (!name.contains(u'.') || tableKey(name) != name.toUpper() || tables.count(tableKey(name))) return false;
        const auto files = QDir(folder).entryInfoList(QDir::Files);
        for (const auto& file : files) {
            if (file.fileName().compare(name, Qt::CaseInsensitive) != 0) continue;
            try {
                tables[tableKey(name)] = std::make_unique<TableHandle>(file.absoluteFilePath(), file.fileName(), tableOptions);
            } catch (const Error& e) {
                brokenTables[tableKey(name)] = e.message();
                return false;
            }
            const QByteArray create =
                QStringLiteral("CREATE VIRTUAL TABLE temp.%1 USING dbf(%1)").arg(quoted(file.fileName())).toUtf8();
            // Here a refused table is dropped but not recorded as broken.
            if (sqlite3_exec(db, create.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
                tables.erase(tableKey(name));
                return false;
            }
            return true;
        }
        return false;
    }

    TableHandle* find(const QString& name) {
        const auto it = tables.find(tableKey(name));
        return it == tables.end() ? nullptr : it->second.get();
    }

    TableHandle& require(const QString& name) {
        TableHandle* handle = find(name);
        // A miss first tries a file with another extension, then a rescan for files added since
        // the last scan.
        if (!handle && (registerFile(name.trimmed()) || scanFolder())) handle = find(name);
        if (handle) return *handle;
        if (brokenTables.contains(tableKey(name))) throw Error(brokenTables.value(tableKey(name)));
        throw Error(QStringLiteral("A tabela %1 não existe na pasta DBF \"%2\"").arg(name, folder));
    }

    void touched(TableHandle* handle) {
        openHandles.insert(handle);
        if (transaction) handle->joinTransaction(journal.get());
        // insert().second is true only the first time, so capturing starts once per handle in each
        // writing statement.
        if (statementWrites && writeTouched.insert(handle).second) handle->setCapturing(true);
    }

    sqlite3_stmt* prepare(const QString& statement, const sql::Params& params, sql::ParamStyle style) {
        // The style letter keeps the same text apart under the two styles, since named parameters
        // change the translated text.
        const QString key = (style == sql::ParamStyle::Named ? u'N' : u'R') + statement;
        auto cached = statementCache.find(key);
        if (cached != statementCache.end() && !cached->busy) {
            // A cached statement is reset and its old bindings cleared before the new values are
            // bound.
            sqlite3_reset(cached->stmt);
            sqlite3_clear_bindings(cached->stmt);
            bindAll(cached->stmt, cached->names, params);
            cached->busy = true;
            return cached->stmt;
        }
        // The translator asks for field type letters; 0 means the table or the field is unknown.
        QString text = translateFoxSql(statement, [this](const QString& table, const QString& field) {
            const TableHandle* handle = find(table);
            const int index = handle ? handle->structure().fieldIndex(field) : -1;
            return index < 0 ? char(0) : handle->structure().fields[index].type;
        });
        QStringList names;
        if (style == sql::ParamStyle::Named) {
            auto positional = sql::toPositional(text);
            text = positional.sql;
            names = positional.names;
        }
        const QByteArray utf8 = text.toUtf8();
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        // A missing table gets one retry after registerFile or a rescan. A second miss, or any
        // other error, throws.
        for (int attempt = 0;; ++attempt) {
            if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt, &tail) == SQLITE_OK) break;
            const QString message = QString::fromUtf8(sqlite3_errmsg(db));
            if (message.startsWith(QStringLiteral("no such table: "))) {
                // 15 is the length of "no such table: ". A main. or temp. prefix is then stripped
                // for the message.
                QString missing = message.mid(15);
                if (attempt == 0 && (registerFile(missing) || scanFolder())) continue;
                if (missing.startsWith(QStringLiteral("main."), Qt::CaseInsensitive) ||
                    missing.startsWith(QStringLiteral("temp."), Qt::CaseInsensitive))
                    missing = missing.section(u'.', 1);
                if (brokenTables.contains(tableKey(missing))) throw Error(brokenTables.value(tableKey(missing)));
                throw Error(QStringLiteral("A tabela %1 não existe na pasta DBF \"%2\"").arg(missing, folder));
            }
            sqlError();
        }
        // Text made only of blanks or comments prepares to no statement.
        if (!stmt) throw Error(QStringLiteral("O comando está vazio."));
        // Only a lone semicolon may follow the first statement.
        if (tail && QByteArray(tail).trimmed().size() > 0 && QByteArray(tail).trimmed() != ";") {
            sqlite3_finalize(stmt);
            throw Error(QStringLiteral("Só um comando é executado de cada vez."));
        }
        try {
            bindAll(stmt, names, params);
        } catch (...) {
            // The statement is finalized before rethrowing, so a missing parameter leaves nothing
            // prepared behind.
            sqlite3_finalize(stmt);
            throw;
        }
        // Only a text not yet cached is added, and only while there is room. It starts busy
        // because it is being handed out.
        if (cached == statementCache.end() && statementCache.size() < kCacheSize)
            statementCache.insert(key, {stmt, names, true});
        return stmt;
    }

    // Ends the use of a statement from prepare(): a cached one is kept for the next time.
    void release(sqlite3_stmt* stmt) {
        for (auto& cached : statementCache) {
            if (cached.stmt != stmt) continue;
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
            cached.busy = false;
            return;
        }
        sqlite3_finalize(stmt);
    }

    static void bindAll(sqlite3_stmt* stmt, const QStringList& names, const sql::Params& params) {
        params.requireAll(names);
        // Parameters are numbered from 1, in the order of the names taken from the translated
        // text.
        for (int i = 0; i < names.size(); ++i) bind(stmt, i + 1, params.value(names[i]));
    }

    // A Decimal with no fraction after normalizing binds as an integer, and any other Decimal as a
    // double. Dates bind as the yyyy-MM-dd and yyyy-MM-dd HH:mm:ss texts that columnValue reads
    // back. A type not listed leaves the parameter unbound.
    static void bind(sqlite3_stmt* stmt, int index, const sql::Value& v) {
        auto bindText = [&](const QString& s) {
            const QByteArray utf8 = s.toUtf8();
            sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        };
        if (v.isNull()) sqlite3_bind_null(stmt, index);
        else if (v.holds<QString>()) bindText(v.get<QString>());
        else if (v.holds<std::int64_t>()) sqlite3_bind_int64(stmt, index, v.get<std::int64_t>());
        else if (v.holds<Decimal>()) {
            const Decimal d = v.get<Decimal>().normalized();
            if (d.scale() == 0) sqlite3_bind_int64(stmt, index, d.units());
            else sqlite3_bind_double(stmt, index, d.toDouble());
        } else if (v.holds<double>()) sqlite3_bind_double(stmt, index, v.get<double>());
        else if (v.holds<QDate>()) bindText(v.get<QDate>().toString(QStringLiteral("yyyy-MM-dd")));
        else if (v.holds<QDateTime>()) bindText(v.get<QDateTime>().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        else if (v.holds<QTime>()) bindText(v.get<QTime>().toString(QStringLiteral("HH:mm:ss")));
        else if (v.holds<bool>()) sqlite3_bind_int(stmt, index, v.get<bool>() ? 1 : 0);
        else if (v.holds<QByteArray>()) {
            const QByteArray& b = v.get<QByteArray>();
            sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        }
    }

    void beginStatement(sqlite3_stmt* stmt) {
        ++activeStatements;
        // A read-only statement never starts capturing in touched().
        statementWrites = !sqlite3_stmt_readonly(stmt);
        writeTouched.clear();
    }

    // Ends the statement's writes: a failed one is undone by itself, and the transaction stays open unless
    // a lock wait ran out, which rolls the whole transaction back. Answers what the caller adds to the
    // statement's error.
    QString endWrites(bool succeeded) {
        bool lockFailed = false;
        // The set is emptied and statementWrites cleared before the handles finish, so a later
        // touch of these handles does not capture.
        const auto handles = std::exchange(writeTouched, {});
        statementWrites = false;
        for (TableHandle* h : handles) {
            h->setCapturing(false);
            lockFailed = lockFailed || h->lockFailed();
            finishHandle(h, succeeded);
        }
        // Only a failure, a lock that ran out and an open transaction together lead to the full
        // rollback.
        if (succeeded || !lockFailed || !transaction) return {};
        endTransaction(false);
        return QStringLiteral("\nA transação foi desfeita por inteiro: nada dela foi gravado.");
    }

    void finishHandle(TableHandle* h, bool succeeded) {
        h->finishWrites(succeeded);
        noteIndexedWrite(h);
    }

    void noteIndexedWrite(TableHandle* h) {
        if (h->wasWritten() && h->isOpen() && h->table().hasIndexFiles()) indexedWrites.insert(h->name());
    }

    void beginTransaction() {
        journal = std::make_unique<Journal>(folder);
        transaction = true;
    }

    // Keeps or undoes every write of the transaction with the tables made durable, then lets the journal
    // go, and only then the locks. A commit that cannot be completed is rolled back; when even that fails,
    // the journal stays for the next open of the folder to roll back.
    void endTransaction(bool succeeded) {
        // The flag drops first so that the endStatement in closeTransaction may close the files.
        transaction = false;
        try {
            settleTransaction(succeeded);
        } catch (const Error& e) {
            // A failed commit is rolled back, which throws its own message; a failed rollback
            // rethrows the error unchanged.
            if (succeeded) rollBackFailedCommit(e);
            closeTransaction();
            throw;
        }
        closeTransaction();
    }

    [[noreturn]] void rollBackFailedCommit(const Error& failure) {
        try {
            settleTransaction(false);
        } catch (const Error&) {
            closeTransaction();
            throw;
        }
        closeTransaction();
        throw Error(failure.message() + QStringLiteral("\nA transação foi desfeita: nada dela foi gravado."));
    }

    void settleTransaction(bool succeeded) {
        for (TableHandle* h : openHandles) {
            h->endTransaction(succeeded);
            noteIndexedWrite(h);
        }
        // The journal is discarded only after every table has settled, so a throw leaves it for
        // recovery.
        if (journal) journal->discard();
    }

    void closeTransaction() {
        for (TableHandle* h : openHandles) h->releaseLocks();
        journal.reset();
        // The increment balances endStatement's decrement, so the count is unchanged and the files
        // close only when no statement is running.
        ++activeStatements;
        endStatement();
    }

    void endStatement() {
        // While statements still run or a transaction is open, the files stay open.
        if (--activeStatements > 0 || transaction) return;
        for (TableHandle* h : openHandles) h->closeFile();
        openHandles.clear();
    }
};

class DbfResultSet : public sql::ResultSet {
public:
    DbfResultSet(std::shared_ptr<SqlEngine::Impl> engine, sqlite3_stmt* stmt)
        : engine_(std::move(engine)), stmt_(stmt) {
        // The first step runs here so that describeColumn can see the storage class of the first
        // value.
        engine_->beginStatement(stmt_);
        const bool done = !step(false);
        const int n = sqlite3_column_count(stmt_);
        for (int i = 0; i < n; ++i) {
            described_.push_back(describeColumn(stmt_, i, hasRow_));
            columns_.append(described_.back().column);
        }
        // A statement with no rows finishes at once, releasing its statement and its files.
        if (done) finish(true);
    }
    // A result set dropped before its end counts as succeeded, so its writes so far are kept.
    ~DbfResultSet() override { finish(true); }

    const QList<sql::Column>& columns() const override { return columns_; }

    bool fetch(sql::Row& row) override {
        if (!hasRow_) return false;
        row.clear();
        row.reserve(described_.size());
        // The row is read before stepping on. An error in that step throws, and the row is not
        // returned.
        for (int i = 0; i < int(described_.size()); ++i) row.push_back(columnValue(stmt_, i, described_[i]));
        step();
        return true;
    }

private:
    // Moves to the next row; at the end, finishes the statement unless told to leave that to the caller.
    // Answers whether a row is there.
    bool step(bool finishAtEnd = true) {
        if (!stmt_) return hasRow_ = false;
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return hasRow_ = true;
        hasRow_ = false;
        if (rc == SQLITE_DONE) {
            if (finishAtEnd) finish(true);
            return false;
        }
        // The message is taken before finish, which resets the statement.
        const QString message = QString::fromUtf8(sqlite3_errmsg(engine_->db));
        throw Error(userMessage(message) + finish(false));
    }

    // Answers what the statement's error gets added.
    QString finish(bool succeeded) {
        if (!stmt_) return {};
        const QString addition = engine_->endWrites(succeeded);
        engine_->release(stmt_);
        // Clearing stmt_ makes finish run once, so the destructor and any later calls do nothing.
        stmt_ = nullptr;
        engine_->endStatement();
        return addition;
    }

    std::shared_ptr<SqlEngine::Impl> engine_;
    sqlite3_stmt* stmt_;
    bool hasRow_ = false;
    std::vector<ResultColumn> described_;
    QList<sql::Column> columns_;
};

SqlEngine::SqlEngine(const QString& folder, const FolderOptions& options) : d(std::make_shared<Impl>()) {
    d->folder = folder;
    d->options = options;
    const auto page = codepage::fromName(options.codePage);
    // An unknown code page stops the engine before SQLite is opened.
    if (!page)
        throw Error(QStringLiteral("A página de código DBF configurada \"%1\" não é conhecida (use 1252, 850, ...)")
                        .arg(options.codePage));
    d->tableOptions.unmarkedCodePage = *page;
    d->tableOptions.foxProLocksWithoutCdx = options.foxProLocksWithoutCdx;
    d->tableOptions.lockWaitMs = options.lockWaitMs;
    // Each engine has its own in-memory database, opened without SQLite's mutexes.
    if (sqlite3_open_v2(":memory:", &d->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        throw Error(QStringLiteral("Não foi possível iniciar o motor SQL para \"%1\"").arg(folder));
    registerFoxFunctions(d->db);
    Impl* impl = d.get();
    // The callbacks hold the raw Impl pointer, and Impl owns the module context they live in.
    d->module.findTable = [impl](const QString& name) { return impl->find(name); };
    d->module.touched = [impl](TableHandle* h) { impl->touched(h); };
    registerDbfModule(d->db, &d->module);
    sqlite3_exec(d->db, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr);
    // Abandoned transactions are rolled back before any table is opened, and the result is kept
    // for recoveryOnOpen.
    d->recovery = rollBackAbandonedTransactions(folder, d->tableOptions);
    d->scanFolder();
}

SqlEngine::~SqlEngine() = default;

std::unique_ptr<sql::ResultSet> SqlEngine::query(const QString& sql, const sql::Params& params, sql::ParamStyle style) {
    sqlite3_stmt* stmt = d->prepare(sql, params, style);
    return std::make_unique<DbfResultSet>(d, stmt);
}

// A statement that writes answers the rows it inserted, updated or deleted (none for one that only changes
// the schema); one that reads answers the rows it gave.
std::int64_t SqlEngine::execute(const QString& sql, const sql::Params& params, sql::ParamStyle style) {
    sqlite3_stmt* stmt = d->prepare(sql, params, style);
    // A reading statement counts its rows; a writing one counts the change in SQLite's total of
    // changes before and after.
    const bool readOnly = sqlite3_stmt_readonly(stmt);
    const sqlite3_int64 changesBefore = sqlite3_total_changes64(d->db);
    d->beginStatement(stmt);
    std::int64_t rows = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) ++rows;
    const bool ok = rc == SQLITE_DONE;
    // The error message is taken before endWrites and release reset the statement.
    const QString message = ok ? QString() : QString::fromUtf8(sqlite3_errmsg(d->db));
    const std::int64_t changed = readOnly ? rows : sqlite3_total_changes64(d->db) - changesBefore;
    const QString addition = d->endWrites(ok);
    d->release(stmt);
    d->endStatement();
    // The statement and the files are released before the error is thrown.
    if (!ok) throw Error(userMessage(message) + addition);
    return changed;
}

// The connection calls these only outside a transaction (begin) or inside one (commit, rollback).
void SqlEngine::beginTransaction() { d->beginTransaction(); }

void SqlEngine::commit() { d->endTransaction(true); }

void SqlEngine::rollback() { d->endTransaction(false); }

bool SqlEngine::inTransaction() const { return d->transaction; }

void SqlEngine::holdAppendLock(const QString& table) {
    // This works only inside a transaction. touched() joins the table to the journal and keeps its
    // handle in openHandles, where closeTransaction's releaseLocks reaches it.
    if (!d->transaction) throw Error(QStringLiteral("A tabela %1 só pode ser reservada dentro de uma transação").arg(table));
    TableHandle& handle = d->require(table);
    d->touched(&handle);
    handle.table().holdHeaderLock();
}

QList<sql::Column> SqlEngine::tableFields(const QString& table) {
    const TableHandle& handle = d->require(table);
    QList<sql::Column> columns;
    // Currency fields report four decimals, as describeColumn does for CURRENCY.
    for (const auto& f : handle.structure().fields)
        columns.append({f.name, fieldKind(f), f.length, f.type == 'Y' ? 4 : f.decimals});
    return columns;
}

QStringList SqlEngine::tableNames() const {
    // Scans first, so files added since the last scan appear. Broken files are not listed, and
    // each name keeps its file's case.
    d->scanFolder();
    QStringList names;
    for (const auto& [key, handle] : d->tables) names << handle->name();
    return names;
}

std::unique_ptr<sql::ResultSet> SqlEngine::openTable(const QString& table) {
    const TableHandle& handle = d->require(table);
    // The handle's own name is used, quoted, so a name given in another case or with .dbf still
    // works.
    return query(QStringLiteral("SELECT * FROM %1").arg(quoted(handle.name())), {}, sql::ParamStyle::None);
}

const Recovery& SqlEngine::recoveryOnOpen() const { return d->recovery; }

QStringList SqlEngine::writtenTablesWithIndexFiles() const {
    // The names are sorted ignoring case, since the set keeps no order.
    QStringList names(d->indexedWrites.begin(), d->indexedWrites.end());
    names.sort(Qt::CaseInsensitive);
    return names;
}

}  // namespace kq::dbf

#pragma once

#include "base/Error.h"
#include "sql/Value.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace kq::sql {

// A result column as the engine names it.
struct Column {
    QString name;
    FieldKind kind = FieldKind::Unknown;
    int width = 0;     // characters for text, digits for numbers; 0 when the engine does not say
    int decimals = 0;  // for Decimal and Float columns
};

using Row = std::vector<Value>;

// Named parameter values, keyed by the name written after ":" in the statement, compared without regard
// to case.
class Params {
public:
    void set(const QString& name, const Value& value) { values_[name.toUpper()] = value; }
    bool contains(const QString& name) const { return values_.contains(name.toUpper()); }
    Value value(const QString& name) const { return values_.value(name.toUpper()); }
    bool isEmpty() const { return values_.isEmpty(); }
    void clear() { values_.clear(); }
    const QMap<QString, Value>& all() const { return values_; }
    // Throws kq::Error naming the first of `names` (as written after ":") that has no value.
    void requireAll(const QStringList& names) const;

private:
    QMap<QString, Value> values_;
};

// A forward-only cursor over a statement's rows, as the engine delivers them.
class ResultSet {
public:
    virtual ~ResultSet() = default;
    virtual const QList<Column>& columns() const = 0;
    // Reads the next row into `row` (one Value per column); false at the end.
    virtual bool fetch(Row& row) = 0;
};

// How a statement text is taken: with ":NAME" parameters, or exactly as typed (a console's user text,
// where a ":" is no parameter).
enum class ParamStyle { Named, None };

// The error of a statement that failed: a sentence naming the connection, the engine's own text, and the
// statement as it was given (its first kStatementShown characters).
class StatementError : public Error {
public:
    static constexpr int kStatementShown = 300;
    StatementError(const QString& sentence, const QString& engineText, const QString& statement);
};

// A database connection: a folder of DBF tables or a Firebird database. Every engine behaves alike:
// - open() connects (closing first what was open); close() rolls back an open transaction, disconnects,
//   and does nothing on a closed connection. Every other call on a closed connection throws.
// - query() runs a statement and hands its rows over as a cursor; execute() runs a statement to its end and
//   answers how many rows it inserted, updated or deleted (for a SELECT, how many it gave; 0 for a
//   statement that touches no rows). Without a transaction each statement commits on its own.
// - A statement that fails throws StatementError and leaves the data as before it ran; statements that ran
//   earlier stay, and an open transaction stays open. A parameter named in the statement without a value
//   is such a failure.
// - beginTransaction() opens one transaction; its statements are seen by others only after commit(), and
//   rollback() undoes all of them. Transactions do not nest: beginTransaction() inside one throws, and so
//   do commit() and rollback() without one, so that a commit that did not happen never looks like one.
//   When commit() itself fails, inTransaction() tells whether the transaction is still there to roll back.
// - A result read after its connection was closed or reopened throws, unless it had already been read to
//   its end: an unfinished result never looks complete.
//
// Errors are kq::Error with a message in Portuguese. The public calls hold these rules; each engine
// supplies the hooks below.
class Connection {
public:
    virtual ~Connection();

    void open();
    void close();
    bool isOpen() const { return sessionOpen(); }
    // What the connection points at, for messages: a folder or "host/port:path".
    QString description() const { return target(); }

    std::unique_ptr<ResultSet> query(const QString& sql, const Params& params, ParamStyle style = ParamStyle::Named);
    std::int64_t execute(const QString& sql, const Params& params, ParamStyle style = ParamStyle::Named);

    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return sessionOpen() && engineTransactionOpen(); }

    // The fields of a table, by the table's name as the engine matches it.
    QList<Column> tableFields(const QString& table);

    // What the user must be told about the last open(), such as work a program left unfinished that the
    // engine undid; empty when there is nothing to tell.
    QString openNotice() const { return engineOpenNotice(); }

private:
    // Connects; called on a closed connection. Throws kq::Error naming the target when it cannot.
    virtual void openSession() = 0;
    // Disconnects; called only when open, after an open transaction was rolled back (or failed to be); never throws.
    virtual void closeSession() = 0;
    virtual bool sessionOpen() const = 0;
    virtual QString target() const = 0;

    // Called only when open. They throw kq::Error with the engine's own text; the public calls add the
    // statement to it.
    virtual std::unique_ptr<ResultSet> runQuery(const QString& sql, const Params& params, ParamStyle style) = 0;
    virtual std::int64_t runCommand(const QString& sql, const Params& params, ParamStyle style) = 0;

    // Called only when open, begin only outside a transaction, commit and rollback only inside one.
    virtual void beginEngineTransaction() = 0;
    virtual void commitEngineTransaction() = 0;
    virtual void rollbackEngineTransaction() = 0;
    virtual bool engineTransactionOpen() const = 0;

    virtual QList<Column> readTableFields(const QString& table) = 0;

    virtual QString engineOpenNotice() const { return {}; }

    void requireOpen() const;
    QString failureSentence() const;

    // How many times the connection was closed, shared with every result it handed out: a result made
    // before the last closing reads no more.
    std::shared_ptr<std::uint64_t> closings_ = std::make_shared<std::uint64_t>(0);
};

// Commits on leaving scope only when commit() was called; otherwise rolls back (an error passed through).
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Connection& connection_;
    bool done_ = false;
};

}  // namespace kq::sql

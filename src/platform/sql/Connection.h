#pragma once

#include "sql/Value.h"

#include <QList>
#include <QMap>
#include <QString>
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

// A database connection: a folder of DBF tables or a Firebird database. Every call throws kq::Error with
// the engine's message on failure. Statements commit on their own unless a transaction is open.
class Connection {
public:
    virtual ~Connection() = default;

    virtual void open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // What the connection points at, for messages: a folder or "host/port:path".
    virtual QString description() const = 0;

    virtual std::unique_ptr<ResultSet> query(const QString& sql, const Params& params,
                                             ParamStyle style = ParamStyle::Named) = 0;
    // Runs a command; returns the number of rows it changed (-1 when the engine does not tell).
    virtual std::int64_t execute(const QString& sql, const Params& params,
                                 ParamStyle style = ParamStyle::Named) = 0;

    virtual void beginTransaction() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;

    // The fields of a table, by the table's name as the engine matches it.
    virtual QList<Column> tableFields(const QString& table) = 0;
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

#pragma once

#include "sql/Connection.h"
#include "sql/SqlScript.h"

#include <functional>

namespace kq::sql {

// What a script's statements did, as they run.
class ScriptListener {
public:
    virtual ~ScriptListener() = default;
    // A statement that returns rows. The rows are read here, before the next statement runs; only the script's
    // last statement (`last`) may keep them to read later.
    virtual void rowsReturned(const ScriptStatement& statement, std::unique_ptr<ResultSet> rows, bool last) = 0;
    // A command, with the rows it inserted, updated or deleted.
    virtual void rowsAffected(const ScriptStatement& statement, std::int64_t count) = 0;
    // A transaction word that was carried out.
    virtual void transactionEnded(const ScriptStatement& statement) = 0;
    // Called before the transaction that the script left open is rolled back, so that rows kept from the last
    // statement can be read first.
    virtual void beforeRollback() {}
};

// A statement of a script that failed: its number and the engine's message, and what became of the rest.
class ScriptError : public Error {
public:
    ScriptError(int number, const QString& message, bool rolledBack)
        : Error(message), number_(number), rolledBack_(rolledBack) {}
    int number() const { return number_; }
    // Whether a transaction the script had opened was rolled back, undoing its statements.
    bool rolledBack() const { return rolledBack_; }

private:
    int number_;
    bool rolledBack_;
};

// Runs a script's statements in order on one connection. The transaction words become the connection's
// beginTransaction/commit/rollback; any other statement goes to the engine as it stands. A failing statement
// stops the script with ScriptError; a transaction the script opened and did not end is rolled back, after a
// failure and at the end alike. A script of one statement fails with the engine's error as it is.
class ScriptRunner {
public:
    // Whether a statement opens a result (rows) or is executed (a command).
    using RowsRule = std::function<bool(const QString& statement)>;

    ScriptRunner(Connection& connection, RowsRule returnsRows);

    struct End {
        int statements = 0;
        bool rolledBack = false;  // the script left a transaction open, and it was rolled back
    };
    End run(const QList<ScriptStatement>& statements, ScriptListener& listener, const Params& params = {},
            ParamStyle style = ParamStyle::None);

    // What a user is told when the transaction a script left open was rolled back.
    static QString rollbackNotice();

private:
    void runOne(const ScriptStatement& statement, bool last, ScriptListener& listener, const Params& params,
                ParamStyle style);
    [[noreturn]] void fail(const ScriptStatement& statement, const Error& error, int count, ScriptListener& listener);
    bool rollBackOwnTransaction(ScriptListener& listener);

    Connection& connection_;
    RowsRule returnsRows_;
    bool ownTransaction_ = false;  // a transaction the script opened is open
    bool wroteOutside_ = false;    // a statement ran, or a transaction was committed, outside a rollback's reach
};

}  // namespace kq::sql

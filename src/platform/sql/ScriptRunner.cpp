/*
 * Runs a parsed script statement by statement, and reports each outcome to a ScriptListener. Only
 * the transaction words are handled here; whether any other statement is run as a query or as a
 * command is left to the RowsRule. Two flags carry state across the run: whether the script holds
 * a transaction it opened, and whether anything ran beyond a rollback's reach. fail() and the end
 * of run() both use these flags to roll back and to word the message.
 */
#include "sql/ScriptRunner.h"

namespace kq::sql {

ScriptRunner::ScriptRunner(Connection& connection, RowsRule returnsRows)
    : connection_(connection), returnsRows_(std::move(returnsRows)) {}

QString ScriptRunner::rollbackNotice() {
    return QStringLiteral("O script terminou com uma transação aberta, sem COMMIT: ela foi desfeita e nada do que "
                          "ela fez ficou gravado.");
}

ScriptRunner::End ScriptRunner::run(const QList<ScriptStatement>& statements, ScriptListener& listener,
                                    const Params& params, ParamStyle style) {
    // The flags start fresh for each run, so one runner can run several scripts.
    ownTransaction_ = false;
    wroteOutside_ = false;
    for (const ScriptStatement& statement : statements) {
        try {
            // A statement is taken as the last when its number equals the count, e.g. number 3 of
            // 3.
            runOne(statement, statement.number == statements.size(), listener, params, style);
        } catch (const Error& e) {
            // fail() always throws, so the first failure ends the loop.
            fail(statement, e, int(statements.size()), listener);
        }
    }
    // A transaction the script opened and never ended is rolled back here, and End reports whether
    // that happened.
    return {int(statements.size()), rollBackOwnTransaction(listener)};
}

void ScriptRunner::runOne(const ScriptStatement& statement, bool last, ScriptListener& listener,
                          const Params& params, ParamStyle style) {
    switch (statement.kind) {
    case ScriptStatement::Kind::Begin:
        connection_.beginTransaction();
        ownTransaction_ = true;
        return listener.transactionEnded(statement);
    case ScriptStatement::Kind::Commit:
        connection_.commit();
        ownTransaction_ = false;
        // Once committed, the transaction's work can no longer be undone by a rollback.
        wroteOutside_ = true;
        return listener.transactionEnded(statement);
    case ScriptStatement::Kind::Rollback:
        connection_.rollback();
        ownTransaction_ = false;
        return listener.transactionEnded(statement);
    case ScriptStatement::Kind::Sql:
        break;
    }
    // This is checked before the statement runs, because only work done with no transaction open
    // is beyond a rollback's reach.
    const bool outside = !connection_.inTransaction();
    if (returnsRows_(statement.text))
        listener.rowsReturned(statement, connection_.query(statement.text, params, style), last);
    else
        listener.rowsAffected(statement, connection_.execute(statement.text, params, style));
    wroteOutside_ = wroteOutside_ || outside;
}

void ScriptRunner::fail(const ScriptStatement& statement, const Error& error, int count, ScriptListener& listener) {
    bool rolledBack = false;
    QString rollbackFailure;
    try {
        rolledBack = rollBackOwnTransaction(listener);
    } catch (const Error& e) {
        rollbackFailure = e.message();
    }
    // With one statement, no rollback and no rollback error, the engine's message is rethrown
    // without the script wording.
    if (count == 1 && !rolledBack && rollbackFailure.isEmpty()) throw ScriptError(statement.number, error.message(), false);
    QString message = QStringLiteral("O comando %1 do script falhou: %2").arg(statement.number).arg(error.message());
    if (rolledBack) message += QStringLiteral("\nA transação aberta pelo script foi desfeita.");
    if (!rollbackFailure.isEmpty())
        message += QStringLiteral("\nA transação aberta pelo script não pôde ser desfeita: ") + rollbackFailure;
    // The note that earlier work remains is added only when something was written outside a
    // transaction.
    if (wroteOutside_)
        message += QStringLiteral("\nO que os comandos anteriores gravaram fora de uma transação continua gravado.");
    throw ScriptError(statement.number, message, rolledBack);
}

bool ScriptRunner::rollBackOwnTransaction(ScriptListener& listener) {
    // A transaction the script did not open, or one the connection no longer has, is left alone.
    if (!ownTransaction_ || !connection_.inTransaction()) return false;
    // The flag is cleared before the rollback, so it no longer claims a transaction even if the
    // rollback throws.
    ownTransaction_ = false;
    // The listener is told first, so rows it kept from the last statement can still be read before
    // the rollback.
    listener.beforeRollback();
    connection_.rollback();
    return true;
}

}  // namespace kq::sql

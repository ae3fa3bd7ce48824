/*
 * Wraps an engine's session in the checks every connection shares: an open session for each call,
 * one transaction at a time, and error messages that name the target and the statement. Engine
 * steps are reached through calls such as runQuery and beginEngineTransaction. closings_ is a
 * counter shared with each CheckedResult; close and the destructor increment it, and a result made
 * before the increment refuses to fetch. Transaction begins on construction and rolls back on
 * destruction unless commit succeeded.
 */
#include "sql/Connection.h"

namespace kq::sql {

namespace {

QString statementMessage(const QString& sentence, const QString& engineText, const QString& statement) {
    // Only the first kStatementShown characters are shown, with "..." when the statement was
    // longer.
    QString shown = statement.left(StatementError::kStatementShown);
    if (shown.size() < statement.size()) shown += QStringLiteral("...");
    QString message = sentence;
    if (!engineText.isEmpty()) message += u'\n' + engineText;
    return message + QStringLiteral("\nComando: ") + shown;
}

// Runs a step of a statement, adding the statement to an engine's error; an error that already names it
// (from a connection behind this one) passes as it is.
template <typename Step>
auto namingStatement(const QString& sentence, const QString& statement, Step&& step) {
    try {
        return step();
    } catch (const StatementError&) {
        throw;
    } catch (const Error& e) {
        throw StatementError(sentence, e.message(), statement);
    }
}

// A result as the connection hands it out: refuses to go on once the connection closed, and names the
// statement in the errors of the engine's cursor.
class CheckedResult : public ResultSet {
public:
    CheckedResult(std::unique_ptr<ResultSet> rows, std::shared_ptr<const std::uint64_t> closings, QString target,
                  QString statement)
        : rows_(std::move(rows)),
          closings_(std::move(closings)),
          closingsWhenMade_(*closings_),
          target_(std::move(target)),
          statement_(std::move(statement)) {}

    const QList<Column>& columns() const override { return rows_->columns(); }

    bool fetch(Row& row) override {
        // ended_ stays true once the cursor ran out, so later calls return false without touching
        // the cursor or the closed check.
        if (ended_) return false;
        // The counter is shared, so a result that outlives its connection still sees the
        // destructor's increment and throws.
        if (*closings_ != closingsWhenMade_)
            throw StatementError(
                QStringLiteral("A conexão com %1 foi fechada antes de o resultado ser lido até o fim.").arg(target_),
                {}, statement_);
        ended_ = !namingStatement(QStringLiteral("A leitura do resultado falhou em %1.").arg(target_), statement_,
                                  [&] { return rows_->fetch(row); });
        return !ended_;
    }

private:
    std::unique_ptr<ResultSet> rows_;
    std::shared_ptr<const std::uint64_t> closings_;
    std::uint64_t closingsWhenMade_;
    QString target_;
    QString statement_;
    bool ended_ = false;
};

}  // namespace

void Params::requireAll(const QStringList& names) const {
    for (const QString& name : names)
        if (!contains(name)) throw Error(QStringLiteral("O parâmetro :%1 não tem valor.").arg(name));
}

StatementError::StatementError(const QString& sentence, const QString& engineText, const QString& statement)
    : Error(statementMessage(sentence, engineText, statement)) {}

Connection::~Connection() { ++*closings_; }

void Connection::open() {
    // Closing first also increments the counter, so results of the earlier session stop fetching.
    close();
    openSession();
}

void Connection::close() {
    // Incremented even when no session is open, before anything can fail.
    ++*closings_;
    if (!sessionOpen()) return;
    if (engineTransactionOpen()) {
        try {
            // A failing rollback is ignored so that the session is still closed.
            rollbackEngineTransaction();
        } catch (const std::exception&) {
            // Disconnecting ends the transaction all the same.
        }
    }
    closeSession();
}

void Connection::requireOpen() const {
    if (!sessionOpen()) throw Error(QStringLiteral("A conexão com %1 não está aberta.").arg(target()));
}

QString Connection::failureSentence() const { return QStringLiteral("O comando SQL falhou em %1.").arg(target()); }

std::unique_ptr<ResultSet> Connection::query(const QString& sql, const Params& params, ParamStyle style) {
    requireOpen();
    auto rows = namingStatement(failureSentence(), sql, [&] { return runQuery(sql, params, style); });
    // The result keeps the counter value of this moment, so a later close or open makes it refuse
    // to fetch.
    return std::make_unique<CheckedResult>(std::move(rows), closings_, target(), sql);
}

std::int64_t Connection::execute(const QString& sql, const Params& params, ParamStyle style) {
    requireOpen();
    return namingStatement(failureSentence(), sql, [&] { return runCommand(sql, params, style); });
}

void Connection::reserveForAppend(const QString& table) {
    requireOpen();
    // Reserving a table is allowed only while an engine transaction is open on this connection.
    if (!engineTransactionOpen())
        throw Error(QStringLiteral("A tabela %1 só pode ser reservada dentro de uma transação (%2).").arg(table, target()));
    reserveEngineTableForAppend(table);
}

void Connection::beginTransaction() {
    requireOpen();
    if (engineTransactionOpen())
        throw Error(QStringLiteral("Já há uma transação aberta em %1: transações não se aninham.").arg(target()));
    beginEngineTransaction();
}

void Connection::commit() {
    requireOpen();
    if (!engineTransactionOpen())
        throw Error(QStringLiteral("Não há transação aberta em %1 para confirmar: nada foi gravado por este commit.")
                        .arg(target()));
    commitEngineTransaction();
}

void Connection::rollback() {
    requireOpen();
    if (!engineTransactionOpen())
        throw Error(QStringLiteral("Não há transação aberta em %1 para desfazer.").arg(target()));
    rollbackEngineTransaction();
}

QList<Column> Connection::tableFields(const QString& table) {
    requireOpen();
    return readTableFields(table);
}

Transaction::Transaction(Connection& connection) : connection_(connection) { connection_.beginTransaction(); }

Transaction::~Transaction() {
    if (done_) return;
    try {
        connection_.rollback();
    } catch (...) {
        // The error that brought us here is the one worth reporting.
    }
}

void Transaction::commit() {
    connection_.commit();
    // Set only after commit returns, so when commit throws the destructor still tries a rollback,
    // whose own error is swallowed.
    done_ = true;
}

}  // namespace kq::sql

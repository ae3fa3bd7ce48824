#pragma once

#include "sql/ScriptRunner.h"

namespace kq::consoles {

// What the statements of a console's script did, for its status line; keeps the rows of the script's last
// statement for the grid.
class ScriptSummary : public kq::sql::ScriptListener {
public:
    void rowsReturned(const kq::sql::ScriptStatement& statement, std::unique_ptr<kq::sql::ResultSet> rows,
                      bool last) override;
    void rowsAffected(const kq::sql::ScriptStatement& statement, std::int64_t count) override;
    void transactionEnded(const kq::sql::ScriptStatement& statement) override;
    // The rows kept for the grid are read to their end: the transaction they were read in is about to go.
    void beforeRollback() override;

    bool hasLastRows() const { return lastRows_ != nullptr; }
    std::unique_ptr<kq::sql::ResultSet> takeLastRows() { return std::move(lastRows_); }
    // The rows the last command inserted, updated or deleted (negative when the engine does not say).
    std::int64_t lastAffected() const { return lastAffected_; }

    // What the script did, as "Script de 4 comandos: 12 registro(s) afetado(s), 1 consulta, 1 transação
    // confirmada"; the rows of the last statement are the window's to count.
    QString doneText(int statements, bool rolledBackAtEnd) const;
    // The status after statement `failed` of `statements` failed (0: the script's end), what ran before it and
    // whether the script's transaction was rolled back.
    QString failureText(int failed, int statements, bool rolledBack) const;

private:
    QStringList doneParts() const;

    std::unique_ptr<kq::sql::ResultSet> lastRows_;
    int commands_ = 0;
    int queries_ = 0;  // statements that returned rows, but the last
    std::int64_t affected_ = 0;  // by all commands together
    std::int64_t lastAffected_ = 0;
    int commits_ = 0;
    int rollbacks_ = 0;
};

}  // namespace kq::consoles

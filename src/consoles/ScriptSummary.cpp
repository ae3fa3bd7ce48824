/*
 * Listens to a ScriptRunner as a console's script runs and counts commands, queries, commits and
 * rollbacks. It keeps only the rows of the last statement, for the grid. Before a rollback it
 * reads those rows to the end into a ReadRows, so the grid can still show them once the
 * transaction is gone. doneText and failureText turn the counts into the status line.
 */
#include "consoles/ScriptSummary.h"

#include <QStringList>

namespace kq::consoles {
namespace {

using kq::sql::ResultSet;
using kq::sql::Row;

// Rows read to their end at once, handed out again as a cursor.
class ReadRows : public ResultSet {
public:
    // Reads every row in the constructor; each fetch moves a row out, so each row can be fetched
    // only once.
    explicit ReadRows(ResultSet& rows) : columns_(rows.columns()) {
        Row row;
        while (rows.fetch(row)) rows_.push_back(std::move(row));
    }
    const QList<kq::sql::Column>& columns() const override { return columns_; }
    bool fetch(Row& row) override {
        if (next_ >= rows_.size()) return false;
        row = std::move(rows_[next_++]);
        return true;
    }

private:
    QList<kq::sql::Column> columns_;
    std::vector<Row> rows_;
    std::size_t next_ = 0;
};

// One picks the singular, e.g. counted(2, "consulta", "consultas") gives "2 consultas". The words
// are decoded as UTF-8 because some of them carry accents.
QString counted(std::int64_t count, const char* one, const char* many) {
    return QString::number(count) + u' ' + QString::fromUtf8(count == 1 ? one : many);
}

}  // namespace

void ScriptSummary::rowsReturned(const kq::sql::ScriptStatement&, std::unique_ptr<ResultSet> rows, bool last) {
    // Rows of any statement before the last are only counted and then dropped with the pointer.
    if (last)
        lastRows_ = std::move(rows);
    else
        ++queries_;
}

void ScriptSummary::rowsAffected(const kq::sql::ScriptStatement&, std::int64_t count) {
    ++commands_;
    lastAffected_ = count;
    // A negative count (engine did not say) still counts as a command and becomes lastAffected_,
    // but it is not summed: counts 5, -1 and 3 give affected_ 8 and lastAffected_ 3.
    if (count > 0) affected_ += count;
}

void ScriptSummary::transactionEnded(const kq::sql::ScriptStatement& statement) {
    // Statement kinds other than COMMIT and ROLLBACK are ignored.
    if (statement.kind == kq::sql::ScriptStatement::Kind::Commit) ++commits_;
    if (statement.kind == kq::sql::ScriptStatement::Kind::Rollback) ++rollbacks_;
}

void ScriptSummary::beforeRollback() {
    // The new ReadRows is built from the old result, which is then replaced and destroyed.
    if (lastRows_) lastRows_ = std::make_unique<ReadRows>(*lastRows_);
}

QStringList ScriptSummary::doneParts() const {
    QStringList parts;
    // The total is shown even when it is 0, as long as any command ran.
    if (commands_ > 0) parts << QString::number(affected_) + QStringLiteral(" registro(s) afetado(s)");
    if (queries_ > 0) parts << counted(queries_, "consulta", "consultas");
    if (commits_ > 0) parts << counted(commits_, "transação confirmada", "transações confirmadas");
    if (rollbacks_ > 0) parts << counted(rollbacks_, "transação desfeita", "transações desfeitas");
    return parts;
}

QString ScriptSummary::doneText(int statements, bool rolledBackAtEnd) const {
    QStringList parts = doneParts();
    if (rolledBackAtEnd) parts << QStringLiteral("transação sem COMMIT desfeita no fim");
    QString text = QStringLiteral("Script de %1 comandos").arg(statements);
    // With nothing counted only the head remains, e.g. "Script de 3 comandos".
    return parts.isEmpty() ? text : text + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
}

QString ScriptSummary::failureText(int failed, int statements, bool rolledBack) const {
    // A single statement gets the short message whatever the other arguments are.
    if (statements == 1) return QStringLiteral("ERRO: o comando falhou.");
    if (failed == 0) return QStringLiteral("ERRO ao terminar o script.");
    QString text = QStringLiteral("ERRO no comando %1 de %2 do script.").arg(failed).arg(statements);
    const QStringList parts = doneParts();
    if (!parts.isEmpty()) text += QStringLiteral(" Antes dele: ") + parts.join(QStringLiteral(", ")) + u'.';
    if (rolledBack) text += QStringLiteral(" A transação aberta pelo script foi desfeita.");
    return text;
}

}  // namespace kq::consoles

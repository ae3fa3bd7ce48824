#include "xml/OperationNumber.h"

#include <QRandomGenerator>
#include <QThread>

namespace kq::xml {
namespace {

constexpr int kAttempts = 50;

std::int64_t scalar(sql::Connection& connection, const QString& statement, const sql::Params& params = {}) {
    auto rows = connection.query(statement, params);
    sql::Row row;
    return rows->fetch(row) && !row.empty() ? row.front().toInt() : 0;
}

}  // namespace

std::int64_t OperationNumbering::largest() {
    return scalar(connection_, QStringLiteral("SELECT MAX(V_OPER) FROM PLNCUSTO"));
}

// More than one row with the number: this one's and another writer's.
bool OperationNumbering::taken(std::int64_t number) {
    sql::Params params;
    params.set(QStringLiteral("N"), number);
    return scalar(connection_, QStringLiteral("SELECT COUNT(*) FROM PLNCUSTO WHERE V_OPER = :N"), params) > 1;
}

std::int64_t OperationNumbering::insert(const sql::Params& values, const QString& insertStatement) {
    for (int attempt = 1;; ++attempt) {
        sql::Transaction transaction(connection_);
        const std::int64_t number = next_ ? *next_ : largest() + 1;
        sql::Params numbered = values;
        numbered.set(QStringLiteral("V_OPER"), number);
        connection_.execute(insertStatement, numbered);
        if (!taken(number)) {
            transaction.commit();
            next_ = number + 1;
            return number;
        }
        next_.reset();
        if (attempt == kAttempts)
            throw Error(QStringLiteral("O número de operação da tabela PLNCUSTO foi tomado por outro usuário %1 vezes "
                                       "seguidas; a linha não foi gravada.").arg(kAttempts));
        // Both writers take their rows back; waiting apart lets one of them go first.
        QThread::msleep(QRandomGenerator::global()->bounded(5, 40));
    }
}

}  // namespace kq::xml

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

std::int64_t insertWithNextOperation(sql::Connection& connection, const sql::Params& values, const QString& insertStatement) {
    for (int attempt = 1;; ++attempt) {
        sql::Transaction transaction(connection);
        const std::int64_t number = scalar(connection, QStringLiteral("SELECT MAX(V_OPER) FROM PLNCUSTO")) + 1;
        sql::Params numbered = values;
        numbered.set(QStringLiteral("V_OPER"), number);
        connection.execute(insertStatement, numbered);
        sql::Params check;
        check.set(QStringLiteral("N"), number);
        if (scalar(connection, QStringLiteral("SELECT COUNT(*) FROM PLNCUSTO WHERE V_OPER = :N"), check) == 1) {
            transaction.commit();
            return number;
        }
        if (attempt == kAttempts)
            throw Error(QStringLiteral("O número de operação %1 da tabela PLNCUSTO foi tomado por outro usuário %2 vezes "
                                       "seguidas; a linha não foi gravada.").arg(number).arg(kAttempts));
        // Both writers take their rows back; waiting apart lets one of them go first.
        QThread::msleep(QRandomGenerator::global()->bounded(5, 40));
    }
}

}  // namespace kq::xml

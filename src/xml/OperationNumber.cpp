/*
 * Numbers and inserts cost rows into PLNCUSTO one call at a time. insert opens a transaction and
 * reserves the table for appending. It picks the remembered next number unless a row already holds
 * it, and otherwise the table's maximum plus one. It binds that number as V_OPER, runs the
 * caller's statement, commits, and remembers the number after it.
 */
#include "xml/OperationNumber.h"

namespace kq::xml {
namespace {

const QString kTable = QStringLiteral("PLNCUSTO");

std::int64_t scalar(sql::Connection& connection, const QString& statement, const sql::Params& params = {}) {
    auto rows = connection.query(statement, params);
    sql::Row row;
    // Answers 0 when the query gives back no row or an empty row.
    return rows->fetch(row) && !row.empty() ? row.front().toInt() : 0;
}

}  // namespace

std::int64_t OperationNumbering::largest() {
    return scalar(connection_, QStringLiteral("SELECT MAX(V_OPER) FROM PLNCUSTO"));
}

bool OperationNumbering::taken(std::int64_t number) {
    sql::Params params;
    params.set(QStringLiteral("N"), number);
    return scalar(connection_, QStringLiteral("SELECT COUNT(*) FROM PLNCUSTO WHERE V_OPER = :N"), params) > 0;
}

std::int64_t OperationNumbering::insert(const sql::Params& values, const QString& insertStatement) {
    sql::Transaction transaction(connection_);
    connection_.reserveForAppend(kTable);
    // On the first call next_ is empty, so with a maximum of 41 the row gets 42. The next call
    // tries 43 and falls back to the maximum plus one only if 43 is already in the table.
    std::int64_t number = next_ && !taken(*next_) ? *next_ : largest() + 1;
    sql::Params numbered = values;
    numbered.set(QStringLiteral("V_OPER"), number);
    connection_.execute(insertStatement, numbered);
    transaction.commit();
    // next_ moves only after a successful commit. An insert that throws leaves the previous next_
    // for the following row.
    next_ = number + 1;
    return number;
}

}  // namespace kq::xml

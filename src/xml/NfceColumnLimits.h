#pragma once

#include "sql/Connection.h"

#include <QHash>
#include <QString>

namespace kq::xml {

// The sizes of the NFC-e database's exact-number columns (NUMERIC(15,2) ...), read once a table from the
// database itself, so a value the column cannot hold refuses the document instead of being stored as
// another amount.
class NfceColumnLimits {
public:
    explicit NfceColumnLimits(sql::Connection& db) : db_(db) {}

    // Checks every decimal value of `params` against the column of `table` with the parameter's name.
    // Throws kq::Error naming the column and the value when the value has more integer digits than the
    // column holds. Decimals beyond the column's scale are rounded by the column, as any value stored in it.
    void check(const QString& table, const sql::Params& params);

private:
    struct Limit {
        int precision = 0;  // digits in all; 0 when the database does not say
        int decimals = 0;
    };
    const QHash<QString, Limit>& limitsOf(const QString& table);

    sql::Connection& db_;
    QHash<QString, QHash<QString, Limit>> tables_;
};

}  // namespace kq::xml

/*
 * Runs a per-product job over the distinct product codes of ITENS inside one transaction. The
 * codes are collected first; `work` then runs for each code with "CODIG" bound. An Error from
 * `work` is rethrown with the product named, and commit is never reached.
 */
#include "maintenance/ProductWalk.h"

#include "base/Error.h"
#include "sql/Connection.h"

namespace kq::maintenance {
namespace {

QStringList productCodes(sql::Connection& connection, int& rows) {
    auto result = connection.query(QStringLiteral("SELECT CODIG FROM ITENS ORDER BY CODIG"), {});
    QStringList codes;
    sql::Row row;
    while (result->fetch(row)) {
        // Every fetched row counts, including blank and repeated codes.
        ++rows;
        const QString code = row[0].toText();
        // Codes equal but for trailing blanks are one code, as the tables compare them.
        if (code.trimmed().isEmpty() || (!codes.isEmpty() && codes.last().trimmed() == code.trimmed())) continue;
        // The first spelling met is the one passed to `work`.
        codes << code;
    }
    return codes;
}

}  // namespace

RunCounts walkProducts(sql::Connection& connection, const Progress& progress, const QString& failure,
                       const std::function<int(const sql::Params& code)>& work) {
    RunCounts counts;
    sql::Transaction transaction(connection);
    const QStringList codes = productCodes(connection, counts.read);
    report(progress, 0, int(codes.size()));
    for (int i = 0; i < codes.size(); ++i) {
        sql::Params code;
        code.set(QStringLiteral("CODIG"), codes[i]);
        try {
            counts.written += work(code);
        } catch (const Error& e) {
            // The product code appears trimmed in the message, e.g. failure "ERRO NO PRODUTO %1"
            // with code "  12" reads "ERRO NO PRODUTO 12" followed by the engine's text.
            throw Error(failure.arg(codes[i].trimmed()) + u'\n' + e.message());
        }
        report(progress, i + 1, int(codes.size()));
    }
    transaction.commit();
    return counts;
}

}  // namespace kq::maintenance

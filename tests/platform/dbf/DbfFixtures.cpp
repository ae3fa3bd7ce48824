/*
 * Helpers for DBF tests: queryText flattens a query result into one string, and runPython runs an
 * inline Python 3 script and returns its standard output.
 */
#include "DbfFixtures.h"

#include <QProcess>

namespace kq::test {

QString queryText(sql::Connection& connection, const QString& statement) {
    auto rs = connection.query(statement, {});
    sql::Row row;
    QStringList rows;
    while (rs->fetch(row)) {
        QStringList cells;
        for (const auto& v : row) {
            QString text = v.toText();
            while (text.endsWith(u' ')) text.chop(1);
            cells << text;
        }
        rows << cells.join(u'|');
    }
    // Cells are joined by '|' and rows by ';', so two rows give, for example, "1|a;2|b".
    return rows.join(u';');
}

QByteArray runPython(const QString& script, const QStringList& args, QString* error) {
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
    // The script gets 120 seconds. A timeout, crash or nonzero exit returns an empty array, with
    // standard error and the process error text put in error when one is given.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (error) *error = QString::fromUtf8(process.readAllStandardError()) + process.errorString();
        return {};
    }
    return process.readAllStandardOutput();
}

}  // namespace kq::test

// kqcli sql: runs one statement on a DBF folder or a Firebird database and prints its rows as CSV or, for a
// command, "N rows affected".
#include "Command.h"
#include "ConnectionArgs.h"
#include "CsvOutput.h"

#include "base/Decimal.h"
#include "base/Error.h"

#include <QRegularExpression>

namespace kq::cli {
namespace {

const QString kText = QStringLiteral("-p");
const QString kNumber = QStringLiteral("-n");
const QString kDate = QStringLiteral("-d");

sql::Value parameterValue(const QString& option, const QString& name, const QString& text) {
    if (option == kText) return sql::Value(text);
    if (option == kNumber) {
        if (auto number = kq::Decimal::parse(text)) return sql::Value(*number);
        throw Error(QStringLiteral("-n %1: \"%2\" is not a number").arg(name, text));
    }
    const QDate date = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid()) throw Error(QStringLiteral("-d %1: \"%2\" is not a date YYYY-MM-DD").arg(name, text));
    return sql::Value(date);
}

// The -p/-n/-d NAME=VALUE options in the order given; a name given twice keeps its last value.
sql::Params parameters(const Arguments& args) {
    sql::Params params;
    for (const Arguments::Given& given : args.given()) {
        if (given.option != kText && given.option != kNumber && given.option != kDate) continue;
        const qsizetype equals = given.value.indexOf(u'=');
        if (equals <= 0) throw Error(QStringLiteral("%1 takes NAME=VALUE, not \"%2\"").arg(given.option, given.value));
        const QString name = given.value.left(equals).trimmed();
        params.set(name, parameterValue(given.option, name, given.value.mid(equals + 1)));
    }
    return params;
}

// Whether the statement answers rows: a query, or a command with RETURNING, or a procedure call.
bool returnsRows(const QString& sql) {
    static const QRegularExpression query(QStringLiteral("^\\s*(SELECT|WITH|EXECUTE\\s+PROCEDURE)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression returning(QStringLiteral("\\bRETURNING\\b"), QRegularExpression::CaseInsensitiveOption);
    return query.match(sql).hasMatch() || returning.match(sql).hasMatch();
}

int runSql(const Arguments& args) {
    const ConnectionArgs database = connectionArgs(args);
    const sql::Params params = parameters(args);
    const QString statement = args.operand();
    auto connection = openConnection(database);
    if (returnsRows(statement)) {
        writeCsv(*connection->query(statement, params), out());
    } else {
        out() << connection->execute(statement, params) << " rows affected\n";
    }
    const QStringList stale = tablesToReorganise(*connection);
    if (!stale.isEmpty())
        err() << "index files not updated, the suite must reorganise: " << stale.join(QStringLiteral(", ")) << "\n";
    return 0;
}

Option parameterOption(const QString& name, const QString& valueName) {
    return {.name = name, .kind = OptionKind::Repeated, .valueName = valueName};
}

const CommandRegistration registration({
    .syntax = {.command = QStringLiteral("sql"),
               .options = databaseOptions(Databases::DbfOrFirebird)
                          << parameterOption(kText, QStringLiteral("NAME=TEXT"))
                          << parameterOption(kNumber, QStringLiteral("NAME=NUMBER"))
                          << parameterOption(kDate, QStringLiteral("NAME=YYYY-MM-DD")),
               .operands = Operands::One,
               .operandName = QStringLiteral("\"STATEMENT\"")},
    .run = &runSql,
});

}  // namespace
}  // namespace kq::cli

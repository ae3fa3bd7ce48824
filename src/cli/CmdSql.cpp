// kqcli sql: runs one statement on a DBF folder or a Firebird database and prints its rows as CSV
// (RFC 4180, a header of column names, dates as YYYY-MM-DD, numbers with a "." decimal point) or, for a
// command, "N rows affected".

#include "Command.h"
#include "ConnectionArgs.h"

#include "base/Error.h"

#include <QRegularExpression>

namespace kq::cli {
namespace {

const QString kUsage = QStringLiteral(
    "sql (--dbf FOLDER | --fdb DATABASE) [-p NAME=TEXT] [-n NAME=NUMBER] [-d NAME=YYYY-MM-DD] "
    "[--user U] [--password P] [--charset C] \"STATEMENT\"");

std::pair<QString, QString> splitAssignment(const QString& option, const QString& text) {
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals <= 0) throw Error(QStringLiteral("%1 takes NAME=VALUE, not \"%2\"").arg(option, text));
    return {text.left(equals).trimmed(), text.mid(equals + 1)};
}

sql::Value parseParameter(const QString& option, const QString& name, const QString& text) {
    if (option == QLatin1String("-p")) return sql::Value(text);
    if (option == QLatin1String("-n")) {
        if (auto number = kq::Decimal::parse(text)) return sql::Value(*number);
        throw Error(QStringLiteral("-n %1: \"%2\" is not a number").arg(name, text));
    }
    const QDate date = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid()) throw Error(QStringLiteral("-d %1: \"%2\" is not a date YYYY-MM-DD").arg(name, text));
    return sql::Value(date);
}

// Takes -p/-n/-d out of `args`.
sql::Params takeParameters(QStringList& args) {
    sql::Params params;
    qsizetype i = 0;
    while (i < args.size()) {
        const QString option = args.at(i);
        if (option != QLatin1String("-p") && option != QLatin1String("-n") && option != QLatin1String("-d")) {
            ++i;
            continue;
        }
        if (i + 1 >= args.size()) throw Error(QStringLiteral("%1 needs NAME=VALUE").arg(option));
        const auto [name, text] = splitAssignment(option, args.at(i + 1));
        params.set(name, parseParameter(option, name, text));
        args.remove(i, 2);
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

QString csvText(const sql::Value& value) {
    if (value.isNull()) return {};
    if (value.holds<QDate>()) return value.get<QDate>().toString(QStringLiteral("yyyy-MM-dd"));
    if (value.holds<QDateTime>()) {
        const QDateTime moment = value.get<QDateTime>();
        return moment.toString(moment.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                                    : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    if (value.holds<bool>()) return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.holds<QByteArray>()) return QString::fromLatin1(value.get<QByteArray>().toHex());
    return value.toText();
}

QString csvField(const QString& text) {
    static const QRegularExpression special(QStringLiteral("[\",\r\n]"));
    if (!text.contains(special)) return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void printCsv(sql::ResultSet& result) {
    QStringList fields;
    for (const auto& column : result.columns()) fields << csvField(column.name);
    out() << fields.join(QLatin1Char(',')) << "\r\n";
    sql::Row row;
    while (result.fetch(row)) {
        fields.clear();
        for (const auto& value : row) fields << csvField(csvText(value));
        out() << fields.join(QLatin1Char(',')) << "\r\n";
    }
}

int runSql(const QStringList& arguments) {
    QStringList args = arguments;
    const ConnectionArgs connectionArgs = takeConnectionArgs(args);
    const sql::Params params = takeParameters(args);
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--")))
        throw Error(QStringLiteral("give exactly one statement; usage: kqcli ") + kUsage);
    const QString statement = args.first();

    auto connection = openConnection(connectionArgs);
    if (returnsRows(statement)) {
        printCsv(*connection->query(statement, params));
    } else {
        const auto affected = connection->execute(statement, params);
        out() << affected << " rows affected\n";
    }
    const QStringList stale = tablesToReorganise(*connection);
    if (!stale.isEmpty())
        err() << "index files not updated, the suite must reorganise: " << stale.join(QStringLiteral(", ")) << "\n";
    return 0;
}

const CommandRegistration registration({QStringLiteral("sql"), kUsage, &runSql});

}  // namespace
}  // namespace kq::cli

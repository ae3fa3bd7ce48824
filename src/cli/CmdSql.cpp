// kqcli sql: runs a statement, or a script of statements separated by ";", on a DBF folder or a Firebird
// database. A statement's rows are printed as CSV (a blank line between two results); a lone command prints
// "N registro(s) afetado(s)", the commands of a script one line each on standard error.
#include "Command.h"
#include "ConnectionArgs.h"
#include "CsvOutput.h"

#include "base/Decimal.h"
#include "base/Error.h"
#include "sql/ScriptRunner.h"

#include <QRegularExpression>

namespace kq::cli {
namespace {

// The parameter options: -p binds text, -n a decimal number and -d a date; each may be given any
// number of times.
const QString kText = QStringLiteral("-p");
const QString kNumber = QStringLiteral("-n");
const QString kDate = QStringLiteral("-d");

// Picks the value type from the option. Anything that is neither -p nor -n is parsed as a date,
// and parameters only passes -d here. Example: "-n limit=12.5" binds Decimal 12.5, while "-n
// limit=abc" throws.
sql::Value parameterValue(const QString& option, const QString& name, const QString& text) {
    if (option == kText) return sql::Value(text);
    if (option == kNumber) {
        if (auto number = kq::Decimal::parse(text)) return sql::Value(*number);
        throw Error(QStringLiteral("-n %1: \"%2\" não é um número").arg(name, text));
    }
    // The date text is trimmed first, so surrounding spaces are accepted; the format itself is
    // strict yyyy-MM-dd.
    const QDate date = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid()) throw Error(QStringLiteral("-d %1: \"%2\" não é uma data AAAA-MM-DD").arg(name, text));
    return sql::Value(date);
}

// The -p/-n/-d NAME=VALUE options in the order given; a name given twice keeps its last value.
sql::Params parameters(const Arguments& args) {
    sql::Params params;
    for (const Arguments::Given& given : args.given()) {
        if (given.option != kText && given.option != kNumber && given.option != kDate) continue;
        // Splits at the first "=", so a value may itself contain "=": "-p a=b=c" gives name "a"
        // and value "b=c". Without any "=" (-1) or with no name (0), the option throws.
        const qsizetype equals = given.value.indexOf(u'=');
        if (equals <= 0) throw Error(QStringLiteral("%1 pede NOME=VALOR, não \"%2\"").arg(given.option, given.value));
        // Only the name is trimmed; the value is passed on as typed.
        const QString name = given.value.left(equals).trimmed();
        params.set(name, parameterValue(given.option, name, given.value.mid(equals + 1)));
    }
    return params;
}

// Whether the statement answers rows: a query, or a command with RETURNING, or a procedure call.
bool returnsRows(const QString& sql) {
    // Static, so each pattern is compiled once per process. Leading whitespace is allowed and case
    // is ignored; RETURNING matches as a whole word anywhere in the text.
    static const QRegularExpression query(QStringLiteral("^\\s*(SELECT|WITH|EXECUTE\\s+PROCEDURE)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression returning(QStringLiteral("\\bRETURNING\\b"), QRegularExpression::CaseInsensitiveOption);
    return query.match(sql).hasMatch() || returning.match(sql).hasMatch();
}

// Any kind other than Begin and Commit is reported as undone.
QString transactionDone(sql::ScriptStatement::Kind kind) {
    switch (kind) {
    case sql::ScriptStatement::Kind::Begin: return QStringLiteral("transação aberta");
    case sql::ScriptStatement::Kind::Commit: return QStringLiteral("transação confirmada");
    default: return QStringLiteral("transação desfeita");
    }
}

// Prints what each statement of a script did as it runs.
class PrintedScript : public sql::ScriptListener {
public:
    // single is true when the script has exactly one statement; it decides where affected-row
    // counts are printed.
    explicit PrintedScript(bool single) : single_(single) {}

    void rowsReturned(const sql::ScriptStatement&, std::unique_ptr<sql::ResultSet> rows, bool) override {
        // The post-increment puts a blank line before every result except the first.
        if (results_++ > 0) out() << "\n";
        writeCsv(*rows, out());
    }
    void rowsAffected(const sql::ScriptStatement& statement, std::int64_t count) override {
        // A lone command prints its count on standard output. In a script each count goes to
        // standard error with its statement number, which leaves standard output to the CSV
        // results.
        if (single_)
            out() << count << " registro(s) afetado(s)\n";
        else
            err() << QStringLiteral("comando %1: %2 registro(s) afetado(s)\n").arg(statement.number).arg(count);
    }
    // Transaction statements always report on standard error.
    void transactionEnded(const sql::ScriptStatement& statement) override {
        err() << QStringLiteral("comando %1: %2\n").arg(statement.number).arg(transactionDone(statement.kind));
    }

private:
    bool single_;
    int results_ = 0;
};

// Only DBF folder connections can return tables here; for Firebird the list is empty and nothing
// is printed.
void warnTablesToReorganise(sql::Connection& connection) {
    const QStringList stale = tablesToReorganise(connection);
    if (!stale.isEmpty())
        err() << "arquivos de índice não atualizados; a suíte deve reorganizar as tabelas: " << stale.join(QStringLiteral(", ")) << "\n";
}

int runSql(const Arguments& args) {
    const ConnectionArgs database = connectionArgs(args);
    const sql::Params params = parameters(args);
    const auto dialect =
        database.engine == ConnectionArgs::Engine::Dbf ? sql::ScriptDialect::Dbf : sql::ScriptDialect::Firebird;
    // The operand is split by the dialect of the chosen engine; if it contains no statements, the
    // command throws before any connection is opened.
    const QList<sql::ScriptStatement> statements = sql::splitScript(args.operand(), dialect);
    if (statements.isEmpty()) throw Error(QStringLiteral("o texto dado não tem nenhum comando SQL"));
    auto connection = openConnection(database);
    PrintedScript printed(statements.size() == 1);
    sql::ScriptRunner::End end;
    // On a kq::Error the stale-index warning is still printed, because statements run before the
    // failure may have written tables. The error is then rethrown for main to report.
    try {
        end = sql::ScriptRunner(*connection, &returnsRows).run(statements, printed, params, sql::ParamStyle::Named);
    } catch (const Error&) {
        warnTablesToReorganise(*connection);
        throw;
    }
    // A rolled-back end prints the runner's notice but still exits with 0.
    if (end.rolledBack) err() << sql::ScriptRunner::rollbackNotice() << "\n";
    warnTablesToReorganise(*connection);
    return 0;
}

// Repeated options keep every occurrence in order, which is what lets parameters apply "last one
// wins" for a duplicated name.
Option parameterOption(const QString& name, const QString& valueName) {
    return {.name = name, .kind = OptionKind::Repeated, .valueName = valueName};
}

// databaseOptions supplies --dbf/--fdb and the Firebird options ahead of the three parameter
// options.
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

/*
 * Copies a company's active employees from the payroll tables into the working table.
 * readEmployees walks fpfuc001 by name and, for each employee kept, queries fpfuc002 for documents
 * and bank data and fpfucsal for pay amounts, building one BemRow each. importEmployees reads
 * everything first, then deletes the working table's rows and inserts the new ones inside one
 * transaction. A bad date therefore throws before the working table is touched.
 */
#include "taxpayroll/BemImport.h"

#include "base/Error.h"
#include "sql/Connection.h"
#include "sql/Query.h"

namespace kq::taxpayroll::bem {

namespace {

// "YYYYMMDD": characters 7-8 the day, 5-6 the month, 1-4 the year.
QDate payrollDate(const QString& text, const char* what, const QString& code) {
    // The date is built first and then checked. "20200230" gives an invalid date and throws.
    // "2020011" builds 1 January 2020 but is refused for having seven characters.
    const QDate date(text.mid(0, 4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt());
    if (!date.isValid() || text.trimmed().size() != 8) {
        throw Error(QStringLiteral("Data de %1 inválida (\"%2\") do funcionário %3 em fpfuc001.")
                        .arg(QString::fromUtf8(what), text.trimmed(), code));
    }
    return date;
}

void addDocuments(sql::Connection& payroll, BemRow& row) {
    sql::Query q(payroll, QStringLiteral("SELECT cpf, pis, bcpgto, agpgto, ctpgto FROM fpfuc002 WHERE codigo = :CODIGO"));
    q.bindText(QStringLiteral("CODIGO"), row.cod_fun);
    q.open();
    // An employee without an fpfuc002 row keeps documents and bank fields empty.
    if (q.eof()) return;
    row.cpf_trab = q.text(QStringLiteral("cpf")).trimmed();
    row.pis_fasep = q.text(QStringLiteral("pis")).trimmed();
    row.cod_banco = q.text(QStringLiteral("bcpgto")).trimmed();
    const AccountParts branch = splitAccount(q.text(QStringLiteral("agpgto")));
    row.ag_banco = branch.number;
    row.dv_ag_banc = branch.digit;
    const AccountParts account = splitAccount(q.text(QStringLiteral("ctpgto")));
    row.conta_banc = account.number;
    row.dv_ct_banc = account.digit;
}

// The last three pay amounts, newest first; with fewer, the last one read is repeated.
void addSalaries(sql::Connection& payroll, BemRow& row) {
    sql::Query q(payroll, QStringLiteral("SELECT totpro FROM fpfucsal WHERE codigo = :CODIGO ORDER BY mesref DESC"));
    q.bindText(QStringLiteral("CODIGO"), row.cod_fun);
    q.open();
    // Two pay rows of 2000 and 1800 give ult_sal "2000,00" and both pen_sal and at_sal "1800,00".
    // No pay rows leave all three empty.
    QString* salaries[] = {&row.ult_sal, &row.pen_sal, &row.at_sal};
    QString last;
    for (QString* salary : salaries) {
        if (!q.eof()) {
            last = salaryText(q.text(QStringLiteral("totpro")));
            q.next();
        }
        *salary = last;
    }
}

QList<BemRow> readEmployees(sql::Connection& payroll, const QString& registration) {
    sql::Query q(payroll, QStringLiteral("SELECT codigo, nome, dtadim, dtnasc, dtdemi FROM fpfuc001 ORDER BY nome"));
    q.open();
    QList<BemRow> rows;
    for (; !q.eof(); q.next()) {
        BemRow row;
        row.cod_fun = q.text(QStringLiteral("codigo")).trimmed();
        if (row.cod_fun.isEmpty() || !q.text(QStringLiteral("dtdemi")).trimmed().isEmpty()) continue;
        // A 14-character registration gives "1", anything else "2", the same rule confirmRow
        // applies.
        row.t_insc = registration.size() == 14 ? QStringLiteral("1") : QStringLiteral("2");
        row.cnpj_cei = registration;
        row.d_admissao = payrollDate(q.text(QStringLiteral("dtadim")), "admissão", row.cod_fun);
        row.d_nasc = payrollDate(q.text(QStringLiteral("dtnasc")), "nascimento", row.cod_fun);
        row.nome = q.text(QStringLiteral("nome")).trimmed();
        row.selecao = QStringLiteral("N");
        addDocuments(payroll, row);
        addSalaries(payroll, row);
        rows.append(row);
    }
    return rows;
}

void insert(sql::Connection& working, const BemRow& row) {
    sql::Query q(working, QStringLiteral(
        "INSERT INTO %1 (cod_fun, t_insc, cnpj_cei, d_admissao, cpf_trab, pis_fasep, nome, d_nasc, cod_banco, ag_banco, "
        "dv_ag_banc, conta_banc, dv_ct_banc, ult_sal, pen_sal, at_sal, selecao) VALUES (:cod_fun, :t_insc, :cnpj_cei, "
        ":d_admissao, :cpf_trab, :pis_fasep, :nome, :d_nasc, :cod_banco, :ag_banco, :dv_ag_banc, :conta_banc, "
        ":dv_ct_banc, :ult_sal, :pen_sal, :at_sal, :selecao)").arg(kWorkTable));
    // Each name matches its placeholder in the statement; the two dates are bound separately as
    // dates.
    const std::pair<const char*, QString> texts[] = {
        {"cod_fun", row.cod_fun},       {"t_insc", row.t_insc},         {"cnpj_cei", row.cnpj_cei},
        {"cpf_trab", row.cpf_trab},     {"pis_fasep", row.pis_fasep},   {"nome", row.nome},
        {"cod_banco", row.cod_banco},   {"ag_banco", row.ag_banco},     {"dv_ag_banc", row.dv_ag_banc},
        {"conta_banc", row.conta_banc}, {"dv_ct_banc", row.dv_ct_banc}, {"ult_sal", row.ult_sal},
        {"pen_sal", row.pen_sal},       {"at_sal", row.at_sal},         {"selecao", row.selecao}};
    for (const auto& [name, value] : texts) q.bindText(QString::fromLatin1(name), value);
    q.bindDate(QStringLiteral("d_admissao"), row.d_admissao);
    q.bindDate(QStringLiteral("d_nasc"), row.d_nasc);
    q.execute();
}

}  // namespace

QString companyRegistration(sql::Connection& companyList, const QString& code) {
    sql::Query q(companyList, QStringLiteral("SELECT codigo, cgc FROM fptabemp"));
    q.open();
    for (; !q.eof(); q.next()) {
        // A substring match, not equality: code "1" also matches codigo "10", and the first
        // matching row read wins.
        if (q.text(QStringLiteral("codigo")).contains(code)) return q.text(QStringLiteral("cgc")).trimmed();
    }
    return {};
}

AccountParts splitAccount(const QString& text) {
    const qsizetype dash = text.indexOf(QLatin1Char('-'));
    if (dash < 0) return {text.trimmed(), {}};
    // Only one character after the dash is kept, untrimmed. "1234-56" gives digit "5", and "1234-"
    // gives an empty digit.
    return {text.left(dash).trimmed(), text.mid(dash + 1, 1)};
}

QString salaryText(const QString& amount) {
    const auto value = Decimal::parse(amount);
    // Text that Decimal::parse rejects is kept, trimmed, as it is.
    if (!value) return amount.trimmed();
    return value->rounded(2).toString(QLatin1Char(','));
}

int importEmployees(sql::Connection& payroll, sql::Connection& working, const QString& registration) {
    const QList<BemRow> rows = readEmployees(payroll, registration);
    // Reading is already done here, so an error from the payroll tables is thrown before the
    // delete.
    sql::Transaction transaction(working);
    working.execute(QStringLiteral("DELETE FROM ") + kWorkTable, {});
    for (const BemRow& row : rows) insert(working, row);
    transaction.commit();
    // The count of rows read, all of which were inserted.
    return int(rows.size());
}

}  // namespace kq::taxpayroll::bem

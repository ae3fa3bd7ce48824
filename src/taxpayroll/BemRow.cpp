/*
 * Reads working-table rows into BemRow values, grades each row's completeness, and writes a typed
 * row back. One table of text columns drives both rowOf and confirmRow, so a column listed there
 * is read and written alike. Date columns have their own table because they are bound as dates and
 * can be skipped on writing.
 */
#include "taxpayroll/BemRow.h"

#include "base/Error.h"
#include "sql/Connection.h"
#include "sql/Query.h"

namespace kq::taxpayroll::bem {

namespace {

// The text columns a confirmation writes, with the field's caption for a refusal.
struct TextColumn {
    const char* column;
    QString BemRow::*member;
    const char* caption;
    // False for t_adesao, perc_redu and dias_dur, which confirmRow writes as typed; reading trims
    // every column.
    bool trimmed;
};
const TextColumn kTextColumns[] = {
    {"cnpj_cei", &BemRow::cnpj_cei, "CNPJ/CEI", true},
    {"cno", &BemRow::cno, "CNO", true},
    {"cpf_trab", &BemRow::cpf_trab, "CPF TRAB.", true},
    {"pis_fasep", &BemRow::pis_fasep, "PIS/FASEP TRAB.", true},
    {"nome", &BemRow::nome, "NOME TRABALHADOR", true},
    {"nome_mae", &BemRow::nome_mae, "NOME DA MÃE DO TRABALHADOR", true},
    {"t_adesao", &BemRow::t_adesao, "T. ADESÃO", false},
    {"perc_redu", &BemRow::perc_redu, "PERC. RED. CARGA HOR.", false},
    {"dias_dur", &BemRow::dias_dur, "DIAS DURAÇÃO", false},
    {"cod_banco", &BemRow::cod_banco, "COD. BANCO", true},
    {"ag_banco", &BemRow::ag_banco, "AG. BANCARIA", true},
    {"dv_ag_banc", &BemRow::dv_ag_banc, "DV", true},
    {"conta_banc", &BemRow::conta_banc, "C. BANCARIA", true},
    {"dv_ct_banc", &BemRow::dv_ct_banc, "DV", true},
    {"t_conta", &BemRow::t_conta, "T. CONTA", true},
    {"ult_sal", &BemRow::ult_sal, "ULT. SALARIO", true},
    {"pen_sal", &BemRow::pen_sal, "PEN. SALARIO", true},
    {"at_sal", &BemRow::at_sal, "AT.P. SALARIO", true},
};

struct DateColumn {
    const char* column;
    QDate BemRow::*member;
};
const DateColumn kDateColumns[] = {
    {"d_admissao", &BemRow::d_admissao}, {"d_nasc", &BemRow::d_nasc}, {"d_acordo", &BemRow::d_acordo}};

QString text(const sql::Query& query, const char* column) { return query.text(QString::fromLatin1(column)).trimmed(); }

QDate date(const sql::Query& query, const char* column) {
    const sql::Value& value = query.value(QString::fromLatin1(column));
    // A null column becomes an invalid QDate, which rowStatus counts as missing and the layout
    // file writes empty.
    return value.isNull() ? QDate() : value.toDate();
}

BemRow rowOf(const sql::Query& q) {
    BemRow row;
    row.cod_fun = text(q, "cod_fun");
    row.t_insc = text(q, "t_insc");
    row.selecao = text(q, "selecao");
    // cod_fun, t_insc and selecao are read apart because they are not in kTextColumns. confirmRow
    // matches on cod_fun and works out t_insc and selecao itself.
    for (const TextColumn& c : kTextColumns) row.*c.member = text(q, c.column);
    for (const DateColumn& c : kDateColumns) row.*c.member = date(q, c.column);
    return row;
}

}  // namespace

BemStatus rowStatus(const BemRow& row) {
    if (!row.selected()) return BemStatus::NotSelected;
    // Nine required text fields. cno, perc_redu, the bank fields, pen_sal and at_sal may be empty
    // in a Complete row; a blank nome_mae makes a selected row Incomplete.
    const QString required[] = {row.t_insc,   row.cnpj_cei, row.cpf_trab, row.pis_fasep, row.nome,
                                row.nome_mae, row.t_adesao, row.dias_dur, row.ult_sal};
    bool complete = row.d_admissao.isValid() && row.d_nasc.isValid() && row.d_acordo.isValid();
    for (const QString& value : required) complete = complete && !value.trimmed().isEmpty();
    return complete ? BemStatus::Complete : BemStatus::Incomplete;
}

QList<BemRow> readWorkTable(sql::Connection& working) {
    sql::Query query(working, QStringLiteral("SELECT * FROM ") + kWorkTable);
    query.open();
    QList<BemRow> rows;
    for (; !query.eof(); query.next()) rows.append(rowOf(query));
    return rows;
}

void confirmRow(sql::Connection& working, int code, const BemRow& typed) {
    QString stored;
    bool found = false;
    // Codes are compared as whole numbers, so 7 matches a stored "007", and the first match in
    // record order wins. A code that is not a number reads as 0 and matches code 0.
    for (const BemRow& row : readWorkTable(working)) {
        if (!found && row.cod_fun.toInt() == code) {
            stored = row.cod_fun;
            found = true;
        }
    }
    if (!found) throw Error(QStringLiteral("Funcionário %1 não encontrado em %2.").arg(code).arg(kWorkTable));
    QString sql = QStringLiteral("UPDATE %1 SET t_insc = :T_INSC, selecao = :SELECAO").arg(kWorkTable);
    sql::Query update(working);
    for (const TextColumn& c : kTextColumns) {
        const QString value = c.trimmed ? (typed.*c.member).trimmed() : typed.*c.member;
        // The check covers every text column before anything runs, so one quoted field stops the
        // whole write.
        if (value.contains(QLatin1Char('"'))) {
            throw Error(QStringLiteral("O campo %1 não pode ter aspas (\"): o arquivo do BEm as usa para delimitar os valores.")
                            .arg(QString::fromUtf8(c.caption)));
        }
        sql += QStringLiteral(", %1 = :%1").arg(QLatin1String(c.column));
        update.bindText(QString::fromLatin1(c.column), value);
    }
    for (const DateColumn& c : kDateColumns) {
        // An invalid typed date is left out of the statement, so its stored value stays; a date
        // cannot be cleared here.
        if (!(typed.*c.member).isValid()) continue;
        sql += QStringLiteral(", %1 = :%1").arg(QLatin1String(c.column));
        update.bindDate(QString::fromLatin1(c.column), typed.*c.member);
    }
    // The WHERE uses the stored code text, not the number, so a padded code such as "007" matches
    // exactly.
    update.setSql(sql + QStringLiteral(" WHERE cod_fun = :COD_FUN"));
    // t_insc comes from the typed CNPJ/CEI, not from typed.t_insc: 14 characters give "1", any
    // other length "2".
    update.bindText(QStringLiteral("T_INSC"), typed.cnpj_cei.trimmed().size() == 14 ? QStringLiteral("1") : QStringLiteral("2"));
    update.bindText(QStringLiteral("SELECAO"), typed.selected() ? QStringLiteral("S") : QStringLiteral("N"));
    update.bindText(QStringLiteral("COD_FUN"), stored);
    update.execute();
}

}  // namespace kq::taxpayroll::bem

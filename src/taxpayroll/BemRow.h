#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace kq::sql {
class Connection;
}

namespace kq::taxpayroll::bem {

// One row of the working table "bem_lancamentos": an employee of the emergency-benefit file, completed by
// hand and selected ("S") for the file.
struct BemRow {
    QString cod_fun, t_insc, cnpj_cei, cno;
    QDate d_admissao;
    QString cpf_trab, pis_fasep, nome, nome_mae;
    QDate d_nasc;
    QString t_adesao;
    QDate d_acordo;
    QString perc_redu, dias_dur, cod_banco, ag_banco, dv_ag_banc, conta_banc, dv_ct_banc, t_conta, ult_sal, pen_sal,
        at_sal, selecao;

    bool selected() const { return selecao.trimmed() == QLatin1String("S"); }
};

// How a row is painted: not selected; selected and complete; selected with a required field empty.
enum class BemStatus { NotSelected = 0, Complete = 1, Incomplete = 2 };
BemStatus rowStatus(const BemRow& row);

inline const QString kWorkTable = QStringLiteral("bem_lancamentos");

// Every row of the working table, in record order. Throws kq::Error when it cannot be read.
QList<BemRow> readWorkTable(sql::Connection& working);

// Writes the typed fields back to the row whose code, as a whole number, is `code`: t_insc "1" for a 14-digit
// CNPJ/CEI and "2" otherwise, text fields trimmed (three of them as typed), an invalid date leaves its column
// as it was. Refuses, naming the field, a value with a double quote, which would break the file's quoting.
// Throws kq::Error; nothing is written then.
void confirmRow(sql::Connection& working, int code, const BemRow& typed);

}  // namespace kq::taxpayroll::bem

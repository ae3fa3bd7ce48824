/*
 * Produces the benefit portal's CSV from working-table rows and writes it to disk. layoutFile
 * keeps only selected rows, turns each into 22 values in the headings' order, and quotes and joins
 * them. The text is then encoded in Windows-1252. writeLayoutFile passes those bytes through
 * QSaveFile, so the target is replaced only once every step has succeeded.
 */
#include "taxpayroll/BemLayoutFile.h"

#include "base/CodePages.h"
#include "base/Error.h"

#include <QSaveFile>
#include <QStringList>

namespace kq::taxpayroll::bem {

namespace {

// 22 headings, in the same order as the values built for each row.
const QStringList kHeadings = {
    QStringLiteral("Tipo Inscricao"),        QStringLiteral("CNPJ/CEI"),
    QStringLiteral("CNO"),                   QStringLiteral("Data Admissao"),
    QStringLiteral("CPF Trabalhador"),       QStringLiteral("PIS/PASEP Trabalhador"),
    QStringLiteral("Nome Trabalhador"),      QStringLiteral("Nome Mae Trabalhador"),
    QStringLiteral("Data Nascimento Trabalhador"), QStringLiteral("Tipo Adesao"),
    QStringLiteral("Data Acordo"),           QStringLiteral("Percentual Reducao Carga Horaria"),
    QStringLiteral("Dias Duracao"),          QStringLiteral("Codigo Banco"),
    QStringLiteral("Agencia Bancaria"),      QStringLiteral("DV Agencia Bancaria"),
    QStringLiteral("Conta Bancaria"),        QStringLiteral("DV Conta Bancaria"),
    QStringLiteral("Tipo Conta"),            QStringLiteral("Ultimo Salario"),
    QStringLiteral("Penultimo Salario"),     QStringLiteral("Antepenultimo Salario")};

// An invalid date, such as an agreement date never typed, becomes an empty field.
QString dateText(const QDate& date) { return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// "1.045,00" becomes "104500", the amount in cents.
QString amount(QString text) { return text.remove(QLatin1Char('.')).remove(QLatin1Char(',')); }

QString quotedLine(const QStringList& values) {
    QStringList quoted;
    // A double quote inside a value is written as it is; confirmRow keeps double quotes out of the
    // typed text fields.
    for (const QString& value : values) quoted << QLatin1Char('"') + value.trimmed() + QLatin1Char('"');
    return quoted.join(QLatin1Char(';'));
}

QStringList values(const BemRow& r) {
    return {r.t_insc,    r.cnpj_cei,  r.cno,        dateText(r.d_admissao), r.cpf_trab,   r.pis_fasep,
            r.nome,      r.nome_mae,  dateText(r.d_nasc), r.t_adesao,       dateText(r.d_acordo), r.perc_redu,
            r.dias_dur,  r.cod_banco, r.ag_banco,   r.dv_ag_banc,           r.conta_banc, r.dv_ct_banc,
            r.t_conta,   amount(r.ult_sal), amount(r.pen_sal), amount(r.at_sal)};
}

}  // namespace

QByteArray layoutFile(const QList<BemRow>& rows) {
    QStringList records;
    for (const BemRow& row : rows) {
        if (row.selected()) records << quotedLine(values(row));
    }
    // With no selected row the file is the header followed by one CR LF.
    const QString text = quotedLine(kHeadings) + QStringLiteral("\r\n") + records.join(QStringLiteral("\r\n"));
    return codepage::encode(codepage::CodePage::Cp1252, text);
}

void writeLayoutFile(const QList<BemRow>& rows, const QString& path) {
    const QByteArray bytes = layoutFile(rows);
    QSaveFile file(path);
    // The checks short-circuit: nothing is written if open fails, and commit replaces the target
    // only after a full write. errorString reports the step that failed.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw Error(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, file.errorString()));
    }
}

}  // namespace kq::taxpayroll::bem

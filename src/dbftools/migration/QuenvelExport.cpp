/*
 * Copies the suite's products from the DBF table itens into c000025 and its customers from ARQCLIC
 * into c000007. Each export runs inside replaceTable, so its table is emptied and refilled in one
 * transaction of the Firebird connection. Each record is written under the KQ_REGISTRO savepoint:
 * codifica draws its code from c000000, then the row built by productRow or customerRow is
 * inserted. A record whose write throws a kq::Error is rolled back to the savepoint and reported
 * through events.refuse. A RunStopped passes through every handler and ends the step. exportAll
 * runs two separate transactions, products first.
 */
#include "dbftools/migration/QuenvelExport.h"

#include "dbftools/migration/TableReplace.h"
#include "sql/Query.h"

#include <QDateTime>

namespace kq::migration::quenvel {
namespace {

// The target table names are used in the DELETE and INSERT statements, the written lines and the
// note of a stopped step.
const QString kProducts = QStringLiteral("c000025");
const QString kCustomers = QStringLiteral("c000007");

// Runs `write` as one record under a savepoint of the open transaction: an error (other than RunStopped)
// takes the record back to the savepoint and goes to `refusal`.
bool writeInSavepoint(sql::Connection& fdb, const std::function<void()>& write,
                      const std::function<void(const QString&)>& refusal) {
    // The same savepoint name serves every record, and it is released after each success. Because
    // the code is drawn inside `write`, rolling back to the savepoint also undoes the c000000
    // update, which is how a refused record gives its code back.
    fdb.execute(QStringLiteral("SAVEPOINT KQ_REGISTRO"), {});
    try {
        write();
    } catch (const RunStopped&) {
        // RunStopped is rethrown before the general Error handler so it never counts as a refusal.
        // There is no rollback to the savepoint here, because the whole transaction ends.
        throw;
    } catch (const Error& e) {
        fdb.execute(QStringLiteral("ROLLBACK TO SAVEPOINT KQ_REGISTRO"), {});
        refusal(e.message());
        return false;
    }
    fdb.execute(QStringLiteral("RELEASE SAVEPOINT KQ_REGISTRO"), {});
    return true;
}

// A product's code; unlike a failed insert, an error drawing it ends the step.
QString drawProductCode(sql::Connection& fdb) {
    try {
        // codifica's own RunStopped for a missing sequence passes unchanged. Any other Error while
        // drawing the code becomes RunStopped with the note that c000025 was not changed, so the
        // whole products step ends instead of only this product being refused.
        return codifica(fdb, kProductSequence);
    } catch (const RunStopped&) {
        throw;
    } catch (const Error& e) {
        throw RunStopped(e.message() + u'\r' + tableUnchangedNote(kProducts));
    }
}

RowValues productRow(const sql::Query& item, const QString& code) {
    // The order here is the column order of the INSERT. CODBARRA is taken from CODIG, and
    // DATA_CADASTRO is the time this row is built.
    RowValues row{{QStringLiteral("CODIGO"), code},
                  {QStringLiteral("CODBARRA"), item.text(QStringLiteral("CODIG")).trimmed()},
                  {QStringLiteral("PRODUTO"), item.text(QStringLiteral("DESCR")).trimmed()},
                  {QStringLiteral("UNIDADE"), unit(item.text(QStringLiteral("UNITA")))},
                  {QStringLiteral("DATA_CADASTRO"), QDateTime::currentDateTime()},
                  {QStringLiteral("PRECOVENDA"), item.number(QStringLiteral("VENDA"))},
                  {QStringLiteral("USA_BALANCA"), 2},
                  {QStringLiteral("CST"), item.text(QStringLiteral("CST"))},
                  {QStringLiteral("CLASSIFICACAO_FISCAL"), item.text(QStringLiteral("CLFISCAL"))},
                  {QStringLiteral("ALIQUOTA"), item.number(QStringLiteral("ICMG"))},
                  {QStringLiteral("TIPO"), QStringLiteral("00 - Mercadoria para Revenda")},
                  {QStringLiteral("PISCOFINS"), QStringLiteral("N")},
                  {QStringLiteral("INCIDENCIA_PISCOFINS"), QStringLiteral("NENHUMA")},
                  {QStringLiteral("FLAG_SIS"), QStringLiteral("S")},
                  {QStringLiteral("CSOSN"), item.text(QStringLiteral("CSTS"))},
                  {QStringLiteral("CEST"), item.text(QStringLiteral("CEST"))}};
    // The constant groups come after the mapped columns: integer 0, Decimal 0, "T" and "N", each
    // given to every column of its list.
    addAll(row, {QStringLiteral("USA_SERIAL"), QStringLiteral("USA_GRADE"), QStringLiteral("SITUACAO"), QStringLiteral("ORIGEM")}, 0);
    addAll(row, {QStringLiteral("IPI"), QStringLiteral("MARGEM_AGREGADA"), QStringLiteral("ALIQ_ST")}, Decimal::fromInt(0));
    addAll(row, {QStringLiteral("IAT"), QStringLiteral("IPPT"), QStringLiteral("SITUACAO_TRIBUTARIA")}, QStringLiteral("T"));
    addAll(row, {QStringLiteral("NAO_MOVIMENTA_ESTOQUE"), QStringLiteral("PESAGEM_AUOTMATICA"),
                 QStringLiteral("INFORMA_CODIGO_BARRA_XML"), QStringLiteral("COMBO")},
           QStringLiteral("N"));
    return row;
}

// The trimmed text of a customer column; empty when the table has no such column.
QString trimmed(const sql::Query& customer, const QString& column) {
    // Checking columnIndex lets customerRow ask for columns the query may not have selected, such
    // as email when ARQCLIC lacks it, and get an empty text.
    return customer.columnIndex(column) < 0 ? QString() : customer.text(column).trimmed();
}

RowValues customerRow(const sql::Query& customer, const QString& code) {
    // remarkPieces always returns three entries, so at(0), at(1) and at(2) below are valid even
    // for an empty remark.
    const QStringList remark = remarkPieces(trimmed(customer, QStringLiteral("OBS")));
    RowValues row{{QStringLiteral("CODIGO"), code},
                  {QStringLiteral("NOME"), trimmed(customer, QStringLiteral("comerc"))},
                  {QStringLiteral("APELIDO"), trimmed(customer, QStringLiteral("fantasi")).left(50)}};
    // Each pair is a target column of c000007 and the ARQCLIC column it is copied from, trimmed,
    // for example mun -> CIDADE and cgc -> CPF.
    const std::pair<const char*, const char*> copied[] = {
        {"ENDERECO", "endereco"}, {"BAIRRO", "bairro"},      {"CIDADE", "mun"},   {"UF", "uf"},
        {"CEP", "cep"},           {"COMPLEMENTO", "compl"},  {"NUMERO", "numero"}, {"TELEFONE1", "fone"},
        {"TELEFONE2", "FONE2"},   {"CELULAR", "celular"},    {"EMAIL", "email"},   {"RG", "iesta"},
        {"CPF", "cgc"}};
    for (const auto& [target, source] : copied)
        row.emplace_back(QLatin1String(target), trimmed(customer, QLatin1String(source)));
    addAll(row, {QStringLiteral("MORADIA"), QStringLiteral("TIPO"), QStringLiteral("SITUACAO")}, 0);
    // COD_MUNICIPIO_IBGE gets 0 when codmu is not a whole number. IBGE is always empty, and CPAIS,
    // DPAIS and CONSUMIDOR_FINAL are fixed.
    row.insert(row.end(), {{QStringLiteral("DATA_CADASTRO"), QDateTime::currentDateTime()},
                           {QStringLiteral("OBS1"), remark.at(0)},
                           {QStringLiteral("OBS2"), remark.at(1)},
                           {QStringLiteral("OBS3"), remark.at(2)},
                           {QStringLiteral("COD_MUNICIPIO_IBGE"), cityCode(trimmed(customer, QStringLiteral("codmu")))},
                           {QStringLiteral("IBGE"), QString()},
                           {QStringLiteral("CPAIS"), QStringLiteral("1058")},
                           {QStringLiteral("DPAIS"), QStringLiteral("BRASIL")},
                           {QStringLiteral("CONSUMIDOR_FINAL"), QStringLiteral("S")}});
    return row;
}

QString customerColumns(sql::Connection& dbf) {
    // Every fixed column must exist in ARQCLIC. email is added only when tableFields lists a field
    // of that name, compared case-insensitively, so the SELECT names no missing email column.
    QString columns = QStringLiteral("CODIGO, comerc, fantasi, endereco, bairro, mun, uf, cep, compl, numero, fone, "
                                     "FONE2, celular, iesta, cgc, OBS, codmu");
    for (const sql::Column& field : dbf.tableFields(QStringLiteral("ARQCLIC")))
        if (field.name.compare(u"email", Qt::CaseInsensitive) == 0) columns += QStringLiteral(", email");
    return columns;
}

}  // namespace

QString zerarcodigo(const QString& codigo, int qtde) {
    // rightJustified pads but never truncates: ("7", 6) -> "000007", and ("1234567", 6) stays
    // "1234567".
    return codigo.rightJustified(qtde, u'0');
}

QString codifica(sql::Connection& fdb, const QString& tabela) {
    sql::Query sequence(fdb, QStringLiteral("SELECT sequencia FROM c000000 WHERE codigo = :TABELA"));
    sequence.bindText(QStringLiteral("TABELA"), tabela);
    sequence.open();
    // No row for this codigo stops the run rather than refusing the record.
    if (sequence.eof()) throw RunStopped(kMissingSequence);
    // A stored value below 1 is taken as 1. A stored 0 gives code "000001" and stores 2, and a
    // stored 41 gives "000041" and stores 42.
    const qint64 taken = std::max<qint64>(1, sequence.integer(QStringLiteral("sequencia")));
    sql::Params next;
    next.set(QStringLiteral("SEQUENCIA"), std::int64_t(taken + 1));
    next.set(QStringLiteral("TABELA"), tabela);
    // The update runs on `fdb` within the open transaction, so a savepoint rollback or transaction
    // rollback undoes it too.
    fdb.execute(QStringLiteral("UPDATE c000000 SET sequencia = :SEQUENCIA WHERE codigo = :TABELA"), next);
    return zerarcodigo(QString::number(taken), 6);
}

QString unit(const QString& unita) {
    // " KG " -> "KG", and "U" stays "U".
    return unita.trimmed().left(2);
}

QStringList remarkPieces(const QString& obs) {
    // A 100-character remark gives pieces of 80 and 20 characters and an empty third.
    return {piece(obs, 0, 80), piece(obs, 80, 80), piece(obs, 160, 80)};
}

std::int64_t cityCode(const QString& codmu) {
    bool whole = false;
    // The text is trimmed before parsing: " 3550308 " -> 3550308, while "35A" and an empty text
    // give 0.
    const std::int64_t code = codmu.trimmed().toLongLong(&whole);
    return whole ? code : 0;
}

void exportProducts(sql::Connection& dbf, sql::Connection& fdb, const MigrationEvents& events) {
    // BARRAC is selected only to name a refused product in its message. It is not copied.
    sql::Query items(dbf, QStringLiteral("SELECT CODIG, DESCR, UNITA, VENDA, CST, CLFISCAL, ICMG, CSTS, CEST, BARRAC "
                                         "FROM itens ORDER BY CODIG"));
    // The DELETE of replaceTable and the whole loop share one transaction.
    replaceTable(fdb, kProducts, [&] {
        for (items.open(); !items.eof(); items.next()) {
            // `code` lives outside `write` so the written line can show it after the savepoint is
            // released.
            QString code;
            const bool written = writeInSavepoint(
                fdb,
                [&] {
                    code = drawProductCode(fdb);
                    insertRow(fdb, kProducts, productRow(items, code));
                },
                [&](const QString& message) { events.refuse(kProductError + items.text(QStringLiteral("BARRAC")) + u'\r' + message); });
            // events.step runs after every product, written or refused.
            if (written) events.wrote(QStringLiteral("%1 %2 %3").arg(kProducts, code, items.text(QStringLiteral("DESCR")).trimmed()));
            events.step();
        }
    });
}

void exportCustomers(sql::Connection& dbf, sql::Connection& fdb, const MigrationEvents& events) {
    sql::Query customers(dbf, QStringLiteral("SELECT %1 FROM ARQCLIC ORDER BY CODIGO").arg(customerColumns(dbf)));
    replaceTable(fdb, kCustomers, [&] {
        for (customers.open(); !customers.eof(); customers.next()) {
            const QString source = customers.text(QStringLiteral("CODIGO"));
            // A customer with a blank CODIGO is skipped before any code is drawn: there is no
            // refusal and no step call.
            if (source.trimmed().isEmpty()) continue;
            QString code;
            const bool written = writeInSavepoint(
                fdb,
                [&] {
                    // codifica is called directly here, so an Error other than RunStopped while
                    // drawing a customer code refuses only that customer.
                    code = codifica(fdb, kCustomerSequence);
                    insertRow(fdb, kCustomers, customerRow(customers, code));
                },
                [&](const QString& message) { events.refuse(kCustomerError + source + u'\r' + message); });
            if (written) events.wrote(QStringLiteral("%1 %2 %3").arg(kCustomers, code, trimmed(customers, QStringLiteral("comerc"))));
            events.step();
        }
    });
}

void exportAll(sql::Connection& dbf, sql::Connection& fdb, const MigrationEvents& events) {
    // If the customers step stops, the products already committed by their own transaction stay.
    exportProducts(dbf, fdb, events);
    exportCustomers(dbf, fdb, events);
}

}  // namespace kq::migration::quenvel

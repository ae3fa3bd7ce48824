/*
 * Brings TIRK products into the suite's ITENS within one transaction of the suite connection.
 * update reads produto in code order and turns each row into a TirkProduct. It then looks the
 * padded code up in ITENS, and either appends the product through appendOnce or rewrites its
 * fiscal fields and price through updateKnown. The append reservation is taken first. Any Error,
 * including an unreadable price, ends the run through changeInOneTransaction.
 */
#include "dbftools/migration/TirkUpdate.h"

#include "base/ValueText.h"
#include "dbftools/migration/TableReplace.h"
#include "sql/Query.h"

namespace kq::migration::tirk {
namespace {

const QString kItems = QStringLiteral("ITENS");

qint64 codeCount(sql::Connection& suite, const sql::Value& code) {
    // The bound value is the padded code exactly as written to ITENS.
    sql::Query count(suite, QStringLiteral("SELECT COUNT(*) AS N FROM ITENS WHERE CODIG = :CODIG"));
    count.bind(QStringLiteral("CODIG"), code);
    count.open();
    return count.integer(QStringLiteral("N"));
}

// The values of a TIRK product that both an append and an update write.
struct TirkProduct {
    // `code` is the padded suite code, and `price` is empty when the TIRK price text is blank.
    QString code, description, unit, ncm, cfop, cst, cest;
    std::optional<Decimal> price;
};

TirkProduct readProduct(const sql::Query& source) {
    // The code is built before the try so a price error can name the product, for example "Produto
    // 42: o preço ...".
    const QString code = productCode(source.integer(QStringLiteral("cproduto")));
    try {
        return {code,
                source.text(QStringLiteral("produto")),
                source.text(QStringLiteral("unidade")),
                source.text(QStringLiteral("cod_ncm")),
                source.text(QStringLiteral("cfop")),
                source.text(QStringLiteral("cst")),
                source.text(QStringLiteral("cest")),
                price(source.text(QStringLiteral("venda")))};
    } catch (const Error& e) {
        throw Error(QStringLiteral("Produto %1: %2").arg(code.trimmed(), e.message()));
    }
}

void append(sql::Connection& suite, const TirkProduct& product) {
    // Columns not read from TIRK get empty text or Decimal 0. CODIG must stay first because
    // appendOnce reads the code from the row's front.
    RowValues row{{QStringLiteral("CODIG"), product.code},         {QStringLiteral("DESCR"), product.description},
                  {QStringLiteral("BARRAC"), QString()},           {QStringLiteral("UNITA"), product.unit},
                  {QStringLiteral("CLFISCAL"), product.ncm},       {QStringLiteral("CFOP"), product.cfop},
                  {QStringLiteral("CST"), product.cst},            {QStringLiteral("CSTS"), QString()},
                  {QStringLiteral("ICMG"), Decimal::fromInt(0)},   {QStringLiteral("CSTPIS"), QString()},
                  {QStringLiteral("CSTCOFINS"), QString()},        {QStringLiteral("CEST"), product.cest}};
    // VENDA is written only when a price was given.
    if (product.price) row.emplace_back(QStringLiteral("VENDA"), *product.price);
    appendOnce(suite, row);
}

void updateKnown(sql::Connection& suite, const TirkProduct& product, const QString& unit) {
    // DESCR and UNITA of a known product are left as they are, and CST receives only its second
    // and third characters.
    QString statement = QStringLiteral("UPDATE ITENS SET CLFISCAL = :CLFISCAL, CFOP = :CFOP, CST = :CST, CEST = :CEST");
    sql::Params params;
    params.set(QStringLiteral("CLFISCAL"), product.ncm);
    params.set(QStringLiteral("CFOP"), product.cfop);
    params.set(QStringLiteral("CST"), updatedCst(product.cst));
    params.set(QStringLiteral("CEST"), product.cest);
    params.set(QStringLiteral("CODIG"), product.code);
    if (product.price) {
        // The price column depends on the existing row's UNITA, not on the unit read from TIRK.
        statement += QStringLiteral(", %1 = :PRECO").arg(priceColumn(unit));
        params.set(QStringLiteral("PRECO"), *product.price);
    }
    suite.execute(statement + QStringLiteral(" WHERE CODIG = :CODIG"), params);
}

}  // namespace

QString updatedCst(const QString& cst) {
    // mid(1, 2): "06" -> "6", and a one-character cst gives an empty text.
    return cst.mid(1, 2);
}

std::optional<Decimal> price(const QString& text) {
    // A blank price gives nothing, so neither an append nor an update writes a price.
    if (text.trimmed().isEmpty()) return std::nullopt;
    const auto value = kq::text::parseDecimal(text.trimmed());
    if (!value) throw Error(QStringLiteral("o preço \"%1\" não é um número").arg(text.trimmed()));
    return value;
}

QString priceColumn(const QString& unit) {
    QString trimmed = unit;
    while (trimmed.endsWith(u' ')) trimmed.chop(1);
    return trimmed == u"BR" ? QStringLiteral("VENDA1") : QStringLiteral("VENDA");
}

void appendOnce(sql::Connection& suite, const RowValues& product) {
    // The row must not be empty and its first pair must be the code.
    const sql::Value code = product.front().second;
    const auto added = [&code] {
        return Error(QStringLiteral("O produto %1 foi incluído na tabela ITENS por outro programa durante a atualização.")
                         .arg(code.toText().trimmed()));
    };
    // Any row already holding the code fails before the insert. More than one afterwards means
    // another program added the same code, so the error ends the run and the transaction is rolled
    // back.
    if (codeCount(suite, code) > 0) throw added();
    insertRow(suite, kItems, product);
    if (codeCount(suite, code) > 1) throw added();
}

void update(sql::Connection& suite, sql::Connection& tirk, const MigrationEvents& events) {
    sql::Query source(tirk, QStringLiteral("SELECT cproduto, produto, unidade, venda, cod_ncm, cfop, cst, cest "
                                           "FROM produto ORDER BY cproduto"));
    changeInOneTransaction(suite, kItems, [&] {
        // No other program appends a product between our look-up of a code and our append of it.
        suite.reserveForAppend(kItems);
        for (source.open(); !source.eof(); source.next()) {
            const TirkProduct product = readProduct(source);
            // A fresh look-up per source row sees the appends made earlier in this same
            // transaction.
            sql::Query known(suite, QStringLiteral("SELECT UNITA FROM ITENS WHERE CODIG = :CODIG"));
            known.bindText(QStringLiteral("CODIG"), product.code);
            known.open();
            if (known.eof()) {
                append(suite, product);
                events.wrote(QStringLiteral("incluído %1 %2").arg(product.code.trimmed(), product.description.trimmed()));
            } else {
                updateKnown(suite, product, known.text(QStringLiteral("UNITA")));
                events.wrote(QStringLiteral("atualizado %1 %2").arg(product.code.trimmed(), product.description.trimmed()));
            }
            // events.step is called after each product, whether it was appended or updated.
            events.step();
        }
    });
}

}  // namespace kq::migration::tirk

#pragma once

#include "dbftools/migration/MigrationRun.h"
#include "base/Decimal.h"

#include <optional>

// The products of the TIRK system (its DBF table `produto`) brought into the suite's ITENS: new ones added,
// known ones given their fiscal classification, CFOP, tax situation, CEST and price.
namespace kq::migration::tirk {

inline const QString kConnectionError = QStringLiteral("DBF - ERRO DE CONECAO");
inline const QString kDone = QStringLiteral("PRODUTOS IMPORTADOS");

// The tax situation an existing product receives: the second and third characters ("060" -> "60").
QString updatedCst(const QString& cst);
// The price of a TIRK text ("12,50" or "12.50"); nothing for an empty text. Throws kq::Error for another text.
std::optional<Decimal> price(const QString& text);
// The column that receives the price of an existing product: VENDA1 when its unit is "BR", otherwise VENDA.
QString priceColumn(const QString& unit);

// Appends a product to ITENS unless its code is there already, checked again right before the append and
// once more after it, when the append lock was held: a code appended meanwhile by another program makes the
// append fail (kq::Error), so that a code is never added twice. Call inside a transaction.
void appendOnce(sql::Connection& suite, const RowValues& product);

// Reads `produto` of the TIRK folder in code order and adds or updates each product in the suite's ITENS,
// all inside one transaction of `suite`: a failure ends the run with kq::Error and ITENS as it was.
void update(sql::Connection& suite, sql::Connection& tirk, const MigrationEvents& events);

}  // namespace kq::migration::tirk

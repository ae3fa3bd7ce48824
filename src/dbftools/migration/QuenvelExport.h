#pragma once

#include "dbftools/migration/MigrationRun.h"

#include <QStringList>
#include <cstdint>

// The suite's products (itens) and customers (ARQCLIC) copied into a QUENVEL database: its products c000025
// and customers c000007, whose codes come from the code sequences of c000000.
namespace kq::migration::quenvel {

inline const QString kProductError = QStringLiteral("ERRO NO PRODUTO.: ");
inline const QString kCustomerError = QStringLiteral("ERRO NO CLIENTE.: ");
inline const QString kProductSequence = QStringLiteral("000025");
inline const QString kCustomerSequence = QStringLiteral("000007");
inline const QString kMissingSequence = QStringLiteral(
    "Não foi possível concluir com a operação!\rErro: Código de sequência não encontrado na tabela de códigos.");

// "0" put in front of `codigo` until it is `qtde` characters long; a longer text comes back as it is.
QString zerarcodigo(const QString& codigo, int qtde);

// The next code of sequence `tabela` ("000025"): its `sequencia` in c000000 (below 1 counts as 1), six digits;
// the stored sequence becomes the code drawn plus one. Throws RunStopped (kMissingSequence) when the
// sequence has no row.
QString codifica(sql::Connection& fdb, const QString& tabela);

// The unit: the first two characters of the trimmed unit ("UNID" -> "UN").
QString unit(const QString& unita);
// Characters 1 to 80, 81 to 160 and 161 to 240 of the remark.
QStringList remarkPieces(const QString& obs);
// The IBGE city code as an integer; 0 for a text that is no whole number.
std::int64_t cityCode(const QString& codmu);

// Empties c000025 and copies the suite's products in code order, in one transaction with a savepoint per
// product: a product whose insert fails is refused, its code given back, and the others stay. A missing
// sequence row or another error stops the step with c000025 and c000000 as they were.
void exportProducts(sql::Connection& dbf, sql::Connection& fdb, const MigrationEvents& events);
// The same for the customers into c000007: any error of one customer refuses it; a missing sequence row stops.
void exportCustomers(sql::Connection& dbf, sql::Connection& fdb, const MigrationEvents& events);
// Products, then customers.
void exportAll(sql::Connection& dbf, sql::Connection& fdb, const MigrationEvents& events);

}  // namespace kq::migration::quenvel

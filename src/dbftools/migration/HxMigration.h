#pragma once

#include "dbftools/migration/MigrationRun.h"

namespace kq::migration::hx {

inline const QString kCustomerError = QStringLiteral("ERRO AO IMPORTAR CLIENTE.: ");
inline const QString kSupplierError = QStringLiteral("ERRO AO IMPORTAR FORNECEDOR.: ");

// The suite's customers (ARQCLIC) or suppliers (arqcli), and which HX people become them.
enum class People { Customers, Suppliers };

// Replaces the suite's products (itens), customers (arqclic) and suppliers (arqcli) with those of the HX
// database `fdb`, in that order, reading the HX rows in key order. Each table is replaced inside one DBF
// transaction: when its replace fails the run ends with kq::Error, that table is as it was before and the
// message says so; the tables replaced before it stay replaced. A customer or supplier whose insert fails is
// refused (the events tell it) and the run goes on.
void migrate(sql::Connection& dbf, sql::Connection& fdb, const MigrationEvents& events);

void migrateProducts(sql::Connection& dbf, sql::Connection& fdb, const MigrationEvents& events);
void migratePeople(sql::Connection& dbf, sql::Connection& fdb, People people, const MigrationEvents& events);

}  // namespace kq::migration::hx

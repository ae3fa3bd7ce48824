#pragma once

#include <QString>

namespace kq::bench {

// Writes FILANCA.DBF (movements, `movements` rows over `products` product codes) and ITENS.DBF (`products`
// rows) into `folder`, as the suite lays them out: right-aligned 13-character codes, six-digit invoice
// numbers, quantities with three decimals.
void generateTables(const QString& folder, int movements, int products);

// Copies both tables into native SQLite tables of `databaseFile`, indexed for the native peer's best plans.
void copyToSqlite(const QString& folder, const QString& databaseFile);

}  // namespace kq::bench

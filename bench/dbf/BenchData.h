#pragma once

#include <QString>
#include <QStringList>

namespace kq::bench {

// Writes FILANCA.DBF (movements, `movements` rows over `products` product codes) and ITENS.DBF (`products`
// rows) into `folder`, as the suite lays them out: right-aligned 13-character codes, six-digit invoice
// numbers, quantities with three decimals.
void generateTables(const QString& folder, int movements, int products);

// Copies both tables into native SQLite tables of `databaseFile`, indexed for the native peer's best plans.
void copyToSqlite(const QString& folder, const QString& databaseFile);

// A table of the folder copied to native SQLite, with the indexes ("CODIG, OPERA") made on the copy.
struct NativeTable {
    QString name;
    QStringList indexes;
};
// Copies `tables` of the folder into native SQLite tables of a new `databaseFile`: numbers as numbers, dates
// as "YYYY-MM-DD", everything else as text.
void copyToSqlite(const QString& folder, const QString& databaseFile, const QList<NativeTable>& tables);

}  // namespace kq::bench

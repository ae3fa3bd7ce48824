#pragma once

#include <QString>

namespace kq::bench {

// What the maintenance benchmark adds to the movements and products bench_dbf's generator writes.

// Writes ITENS.DBF anew: `products` codes, and one more row for every `duplicateEvery`th code with an older
// purchase date and another supplier (a duplicate the duplicate removal deletes).
void writeProductsWithDuplicates(const QString& folder, int products, int duplicateEvery);

// Writes ARQ_ENT1.DBF with the first `items` entry movements of FILANCA.DBF as invoice items, and arq_ent.DBF
// with their invoices. Every `missingEvery`th item gets an invoice number no movement has, so its movement is
// missing; answers how many are.
int writeEntryItems(const QString& folder, int items, int missingEvery);

}  // namespace kq::bench

#pragma once

#include <QString>

struct sqlite3;

namespace kq::bench {

// The maintenance commands' work done statement by statement on native SQLite tables of the same data: the
// same statements, one prepared statement each, run once per product or invoice item as the commands run them.
class NativePeer {
public:
    explicit NativePeer(const QString& databaseFile);
    ~NativePeer();
    NativePeer(const NativePeer&) = delete;
    NativePeer& operator=(const NativePeer&) = delete;

    // "REP. SALDO PRODUTO": the two sums and the update of each product, in one transaction.
    int balances();
    // "VERIF. PRODUTOS DUP.": the latest row of each code of more than one row looked up twice and the other
    // rows deleted, in one transaction; answers the rows deleted.
    int duplicates();
    // "FILANCA NÃO GERADOS" on the entries: the movements read once, an item without one there looked up again;
    // a missing one gets its invoice header, a checked running key and its row. Answers the rows inserted.
    int regeneration();

private:
    int balancesWork();
    int duplicatesWork();

    sqlite3* db_ = nullptr;
};

}  // namespace kq::bench

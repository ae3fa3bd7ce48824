#pragma once

#include "maintenance/RunCounts.h"

namespace kq::sql {
class Connection;
}

namespace kq::maintenance {

// "REP. SALDO PRODUTO": every product's "QUANT" in "ITENS" becomes its entries less its exits in "FILANCA"
// (rounded to four decimals), or 0 when it has no entries. All balances are written in one transaction: a
// failure (a record another program keeps locked, say) leaves every balance as it was and names the product.
// `read` counts the product rows read, `written` the product rows updated.
RunCounts reprocessBalances(sql::Connection& connection, const Progress& progress = {});

inline const QString kBalanceDone = QStringLiteral("Reprocessamento Finalizado!!");

}  // namespace kq::maintenance

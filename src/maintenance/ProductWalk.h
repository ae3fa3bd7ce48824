#pragma once

#include "maintenance/RunCounts.h"

#include <functional>

namespace kq::sql {
class Connection;
class Params;
}

namespace kq::maintenance {

// Which product codes a walk visits: every code, or only those of more than one "ITENS" row.
enum class WalkedCodes { All, Repeated };

// Walks the distinct, non-blank "CODIG" values of "ITENS" in code order inside one transaction, calling
// `work` with the parameter "CODIG" bound; `work` answers how many rows it wrote. A failure rolls every
// product back and is thrown again with `failure` (its "%1" the product code) before the engine's text.
// `read` counts the product rows read.
RunCounts walkProducts(sql::Connection& connection, const Progress& progress, const QString& failure,
                       const std::function<int(const sql::Params& code)>& work, WalkedCodes walked = WalkedCodes::All);

}  // namespace kq::maintenance

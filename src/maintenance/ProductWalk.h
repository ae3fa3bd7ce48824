#pragma once

#include "maintenance/RunCounts.h"

#include <functional>

namespace kq::sql {
class Connection;
class Params;
}

namespace kq::maintenance {

// Walks the distinct, non-blank "CODIG" values of "ITENS" in code order inside one transaction, calling
// `work` with the parameter "CODIG" bound; `work` answers how many rows it wrote. A failure rolls every
// product back and is thrown again with `failure` (its "%1" the product code) before the engine's text.
// `read` counts the product rows read.
RunCounts walkProducts(sql::Connection& connection, const Progress& progress, const QString& failure,
                       const std::function<int(const sql::Params& code)>& work);

}  // namespace kq::maintenance

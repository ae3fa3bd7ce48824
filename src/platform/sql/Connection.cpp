#include "sql/Connection.h"

namespace kq::sql {

Transaction::Transaction(Connection& connection) : connection_(connection) { connection_.beginTransaction(); }

Transaction::~Transaction() {
    if (done_) return;
    try {
        connection_.rollback();
    } catch (...) {
        // The error that brought us here is the one worth reporting.
    }
}

void Transaction::commit() {
    connection_.commit();
    done_ = true;
}

}  // namespace kq::sql

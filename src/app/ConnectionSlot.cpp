#include "app/ConnectionSlot.h"

#include "base/Error.h"

namespace kq::app {

void ConnectionSlot::replace(std::unique_ptr<sql::Connection> connection) {
    if (connection_) connection_->close();
    connection_ = std::move(connection);
}

sql::Connection& ConnectionSlot::required() const {
    if (!connection_) throw kq::Error(QStringLiteral("A conexão %1 não foi configurada.").arg(role_));
    return *connection_;
}

void ConnectionSlot::open() { required().open(); }

void ConnectionSlot::close() {
    if (connection_) connection_->close();
}

bool ConnectionSlot::isOpen() const { return connection_ && connection_->isOpen(); }

QString ConnectionSlot::description() const { return connection_ ? connection_->description() : QString(); }

std::unique_ptr<sql::ResultSet> ConnectionSlot::query(const QString& sql, const sql::Params& params,
                                                      sql::ParamStyle style) {
    return required().query(sql, params, style);
}

std::int64_t ConnectionSlot::execute(const QString& sql, const sql::Params& params, sql::ParamStyle style) {
    return required().execute(sql, params, style);
}

void ConnectionSlot::beginTransaction() { required().beginTransaction(); }
void ConnectionSlot::commit() { required().commit(); }
void ConnectionSlot::rollback() { required().rollback(); }
bool ConnectionSlot::inTransaction() const { return connection_ && connection_->inTransaction(); }

QList<sql::Column> ConnectionSlot::tableFields(const QString& table) { return required().tableFields(table); }

}  // namespace kq::app

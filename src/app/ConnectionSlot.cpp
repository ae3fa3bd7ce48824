/*
 * Forwards each sql::Connection primitive to the connection behind the slot through required(),
 * which throws an Error naming the role when the slot is empty. closeSession, sessionOpen,
 * engineTransactionOpen and target instead do nothing, answer false or describe the role.
 */
#include "app/ConnectionSlot.h"

#include "base/Error.h"

namespace kq::app {

// Closes before swapping, so the old connection is closed while it is still behind the slot. The
// move then destroys it.
void ConnectionSlot::replace(std::unique_ptr<sql::Connection> connection) {
    close();
    connection_ = std::move(connection);
}

sql::Connection& ConnectionSlot::required() const {
    if (!connection_) throw kq::Error(QStringLiteral("A conexão %1 não foi configurada.").arg(role_));
    return *connection_;
}

void ConnectionSlot::openSession() { required().open(); }

void ConnectionSlot::closeSession() {
    if (connection_) connection_->close();
}

bool ConnectionSlot::sessionOpen() const { return connection_ && connection_->isOpen(); }

// An empty slot describes itself by its role followed by "(não configurada)".
QString ConnectionSlot::target() const {
    return connection_ ? connection_->description() : QStringLiteral("%1 (não configurada)").arg(role_);
}

std::unique_ptr<sql::ResultSet> ConnectionSlot::runQuery(const QString& sql, const sql::Params& params,
                                                         sql::ParamStyle style) {
    return required().query(sql, params, style);
}

std::int64_t ConnectionSlot::runCommand(const QString& sql, const sql::Params& params, sql::ParamStyle style) {
    return required().execute(sql, params, style);
}

void ConnectionSlot::beginEngineTransaction() { required().beginTransaction(); }
void ConnectionSlot::commitEngineTransaction() { required().commit(); }
void ConnectionSlot::rollbackEngineTransaction() { required().rollback(); }
bool ConnectionSlot::engineTransactionOpen() const { return connection_ && connection_->inTransaction(); }

QList<sql::Column> ConnectionSlot::readTableFields(const QString& table) { return required().tableFields(table); }

}  // namespace kq::app

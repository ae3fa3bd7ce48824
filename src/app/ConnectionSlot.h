#pragma once

#include "sql/Connection.h"

#include <memory>

namespace kq::app {

// A connection that stays the same object for the tools while the main window replaces what is behind it
// (a Firebird connection built anew for another host or database). Empty, it is closed, opening it fails
// with a message naming `role`, and so does every other call.
class ConnectionSlot : public sql::Connection {
public:
    explicit ConnectionSlot(QString role) : role_(std::move(role)) {}
    ~ConnectionSlot() override { close(); }

    // Closes this slot (results read through it end with it) and puts `connection` behind it.
    void replace(std::unique_ptr<sql::Connection> connection);
    sql::Connection* current() const { return connection_.get(); }

private:
    void openSession() override;
    void closeSession() override;
    bool sessionOpen() const override;
    QString target() const override;
    std::unique_ptr<sql::ResultSet> runQuery(const QString& sql, const sql::Params& params,
                                             sql::ParamStyle style) override;
    std::int64_t runCommand(const QString& sql, const sql::Params& params, sql::ParamStyle style) override;
    void beginEngineTransaction() override;
    void commitEngineTransaction() override;
    void rollbackEngineTransaction() override;
    bool engineTransactionOpen() const override;
    QList<sql::Column> readTableFields(const QString& table) override;
    QString engineOpenNotice() const override { return connection_ ? connection_->openNotice() : QString(); }

    sql::Connection& required() const;

    QString role_;
    std::unique_ptr<sql::Connection> connection_;
};

}  // namespace kq::app

#pragma once

#include "sql/Connection.h"

#include <memory>

namespace kq::app {

// A connection that stays the same object for the tools while the main window replaces what is behind it
// (a Firebird connection built anew for another host or database). Empty, it is closed and every statement
// fails with a message naming `role`.
class ConnectionSlot : public sql::Connection {
public:
    explicit ConnectionSlot(QString role) : role_(std::move(role)) {}

    void replace(std::unique_ptr<sql::Connection> connection);
    sql::Connection* current() const { return connection_.get(); }

    void open() override;
    void close() override;
    bool isOpen() const override;
    QString description() const override;

    std::unique_ptr<sql::ResultSet> query(const QString& sql, const sql::Params& params,
                                          sql::ParamStyle style = sql::ParamStyle::Named) override;
    std::int64_t execute(const QString& sql, const sql::Params& params,
                         sql::ParamStyle style = sql::ParamStyle::Named) override;

    void beginTransaction() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;

    QList<sql::Column> tableFields(const QString& table) override;

private:
    sql::Connection& required() const;

    QString role_;
    std::unique_ptr<sql::Connection> connection_;
};

}  // namespace kq::app

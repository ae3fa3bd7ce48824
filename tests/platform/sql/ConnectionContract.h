#pragma once

#include "sql/Connection.h"

#include <QObject>
#include <QString>
#include <memory>

namespace kq::test {

// What every sql::Connection promises, run against one engine: a subclass says how to get a connection
// and where its engine does not keep a promise yet.
class ConnectionContract : public QObject {
    Q_OBJECT

protected:
    // An open connection to a fresh database holding one empty table T (N integer, TEXTO text of 20
    // characters); nullptr when the engine is not available here (the test is skipped).
    virtual std::unique_ptr<sql::Connection> createConnection() = 0;

private Q_SLOTS:
    void init();
    void cleanup();

    void transactionEnds_data();
    void transactionEnds();
    void endWithoutTransaction_data();
    void endWithoutTransaction();
    void nestedBegin();
    void closeRollsBack();
    void failedStatementInTransaction();
    void missingParameter_data();
    void missingParameter();
    void errorNamesStatement_data();
    void errorNamesStatement();
    void executeCounts_data();
    void executeCounts();
    void resultAfterClose_data();
    void resultAfterClose();
    void closedConnection_data();
    void closedConnection();
    void reserveForAppend();

private:
    void insert(int n, const QString& texto = QStringLiteral("x"));
    int count();

    std::unique_ptr<sql::Connection> db_;
};

}  // namespace kq::test

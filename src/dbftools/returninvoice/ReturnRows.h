#pragma once

#include "dbftools/returninvoice/ReturnItem.h"
#include "sql/Connection.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <utility>

namespace kq::returninvoice {

// A row to insert: column names and their values, in the order written.
using ColumnValues = QList<std::pair<QString, sql::Value>>;

// What the header of the return invoice is made of, besides the allocated numbers.
struct HeaderData {
    QString number;  // six digits
    QString dupli;   // six digits
    QString customerCode;
    QString customerName;
    QString customerState;
    QString cgc;             // the supplier's CGC1 of the entry items
    QString entryFieldText;  // the entry-invoice field as typed, for the reference line
    QString paymentCode;
    QString paymentName;
    QString paymentKind;  // "V" or "P"
    QString cfop;         // as typed
    QString model;
    Decimal total;  // two decimals
    QDateTime now;
};

ColumnValues headerRow(const HeaderData& header);
ColumnValues itemRow(const ReturnItem& item, const HeaderData& header, const QString& cstPis, const QString& cstCofins);

// "INSERT INTO <table> (A, B) VALUES (:A, :B)" with the values bound by name.
struct InsertStatement {
    QString sql;
    sql::Params params;
};
InsertStatement insertStatement(const QString& table, const ColumnValues& row);

}  // namespace kq::returninvoice

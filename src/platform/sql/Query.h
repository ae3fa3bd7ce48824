#pragma once

#include "sql/Connection.h"

#include <QHash>

namespace kq::sql {

// The query every tool uses: SQL text with ":NAME" parameters bound by name, opened (rows) or executed
// (a command), rows walked with eof/first/next and read by column name.
//
// Rows are read from the engine as the walk reaches them and kept, so first() can go back; rowCount() reads
// the rest of the result.
class Query {
public:
    explicit Query(Connection& connection);
    Query(Connection& connection, const QString& sql);

    // Closes the query and sets new text; bound values are kept for names the new text shares.
    void setSql(const QString& sql);
    QString sql() const { return sql_; }
    void setParamStyle(ParamStyle style) { style_ = style; }

    void bind(const QString& name, const Value& value) { params_.set(name, value); }
    void bindText(const QString& name, const QString& text) { bind(name, Value(text)); }
    void bindNumber(const QString& name, const kq::Decimal& number) { bind(name, Value(number)); }
    void bindInt(const QString& name, std::int64_t number) { bind(name, Value(number)); }
    void bindDate(const QString& name, const QDate& date) { bind(name, Value(date)); }
    void bindDateTime(const QString& name, const QDateTime& moment) { bind(name, Value(moment)); }
    void bindNull(const QString& name) { bind(name, Value()); }
    const Params& params() const { return params_; }

    void open();
    std::int64_t execute();
    void close();
    bool isOpen() const { return result_ != nullptr; }

    bool eof() const;
    void first();
    void next();
    int rowCount();

    const QList<Column>& columns() const;
    int columnIndex(const QString& name) const;  // -1 when absent
    // Reads a column of the current row; throws kq::Error naming the column when it does not exist or no row
    // is current.
    const Value& value(const QString& name) const;
    const Value& value(int column) const;
    QString text(const QString& name) const { return value(name).toText(); }
    kq::Decimal number(const QString& name) const { return value(name).toDecimal(); }
    std::int64_t integer(const QString& name) const { return value(name).toInt(); }
    QDateTime dateTime(const QString& name) const { return value(name).toDateTime(); }
    bool isNull(const QString& name) const { return value(name).isNull(); }

private:
    bool fetchOne();
    void requireOpen() const;

    Connection& connection_;
    QString sql_;
    ParamStyle style_ = ParamStyle::Named;
    Params params_;
    std::unique_ptr<ResultSet> result_;
    QHash<QString, int> columnByName_;
    std::vector<Row> rows_;
    bool exhausted_ = false;
    int current_ = 0;
};

}  // namespace kq::sql

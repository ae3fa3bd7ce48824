#pragma once

#include "sql/Value.h"

#include <QString>
#include <functional>

namespace kq::sql {
class MemTable;
}

namespace kq::reports {

// The rows a detail band prints, one band per row, in the source's order.
class ReportSource {
public:
    virtual ~ReportSource() = default;
    virtual int rowCount() const = 0;
    virtual kq::sql::Value value(int row, const QString& field) const = 0;
};

// Rows answered by a function, for data held in the caller's own structures.
class RowCallbackSource : public ReportSource {
public:
    using ValueOf = std::function<kq::sql::Value(int row, const QString& field)>;
    RowCallbackSource(int rows, ValueOf valueOf) : rows_(rows), valueOf_(std::move(valueOf)) {}
    int rowCount() const override { return rows_; }
    kq::sql::Value value(int row, const QString& field) const override { return valueOf_(row, field); }

private:
    int rows_;
    ValueOf valueOf_;
};

// The rows of an in-memory table, in its current order. A field the table lacks is an error naming it.
class MemTableSource : public ReportSource {
public:
    explicit MemTableSource(const kq::sql::MemTable& table) : table_(table) {}
    int rowCount() const override;
    kq::sql::Value value(int row, const QString& field) const override;

private:
    const kq::sql::MemTable& table_;
};

// No rows: a report of its bands and summary only.
class EmptySource : public ReportSource {
public:
    int rowCount() const override { return 0; }
    kq::sql::Value value(int, const QString&) const override { return {}; }
};

}  // namespace kq::reports

#pragma once

#include "sql/Connection.h"

#include <QAbstractTableModel>

namespace kq::sql {

// A grid model over a statement's result. Rows are read from the engine in batches as the view asks for
// more (as it scrolls), never the whole result at once. Numbers are right-aligned.
class QueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QueryModel(QObject* parent = nullptr);

    // Takes the cursor and shows its first batch.
    void setResult(std::unique_ptr<ResultSet> result);
    void clear();
    void setBatchSize(int rows) { batchSize_ = rows; }

    // True once every row was read, or reading ended in an error (see error()).
    bool isComplete() const { return !result_; }
    // The error that ended reading the rows early; empty when none did.
    const QString& error() const { return error_; }
    int fetchedRows() const { return int(rows_.size()); }
    const QList<Column>& columns() const { return columns_; }
    const Row& rowAt(int row) const { return rows_.at(row); }

    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

Q_SIGNALS:
    // Reading the rows ended in an error (kept in error()); the rows read before it stay.
    void readFailed(const QString& message);

private:
    std::unique_ptr<ResultSet> result_;
    QList<Column> columns_;
    std::vector<Row> rows_;
    QString error_;
    int batchSize_ = 256;
};

}  // namespace kq::sql

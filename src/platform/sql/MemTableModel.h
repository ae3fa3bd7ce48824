#pragma once

#include "sql/MemTable.h"

#include <QAbstractTableModel>

namespace kq::sql {

// A read-only grid model over an in-memory table; it follows the table's changes.
class MemTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit MemTableModel(MemTable& table, QObject* parent = nullptr);
    ~MemTableModel() override;

    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    MemTable& table_;
};

}  // namespace kq::sql

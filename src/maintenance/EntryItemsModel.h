#pragma once

#include "maintenance/EntryInvoiceItems.h"

#include <QAbstractTableModel>

namespace kq::maintenance {

// The item grid of the entry-invoice editor: "CODIGO" and "DESCRIÇÃO" read-only, "CST" and "CFOP" edited in
// place (cut to their widths); codes, CST and CFOP centred.
class EntryItemsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setItems(QList<EntryItem> items);
    const QList<EntryItem>& items() const { return items_; }

    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    QList<EntryItem> items_;
};

}  // namespace kq::maintenance

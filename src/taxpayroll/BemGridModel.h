#pragma once

#include "taxpayroll/BemRow.h"

#include <QAbstractTableModel>

namespace kq::taxpayroll {

// The working table as the BEm window's grid shows it: CODIGO, NOME and SEL, each row painted by its status
// (the window's colour, money green when selected and complete, fuchsia when selected with a field missing).
class BemGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(QList<bem::BemRow> rows);
    const bem::BemRow& row(int index) const { return rows_.at(index); }
    const QList<bem::BemRow>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static QColor statusColour(bem::BemStatus status);

private:
    QList<bem::BemRow> rows_;
};

}  // namespace kq::taxpayroll

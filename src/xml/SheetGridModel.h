#pragma once

#include "sheets/Grid.h"

#include <QAbstractTableModel>

namespace kq::xml {

// A spreadsheet's grid as the import windows show it: not editable, its first row (the heading) and first
// column drawn as fixed cells.
class SheetGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setGrid(sheets::Grid grid);
    const sheets::Grid& grid() const { return grid_; }

    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    sheets::Grid grid_;
};

}  // namespace kq::xml

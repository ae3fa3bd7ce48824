/*
 * Shows a sheets::Grid as a flat, read-only table model. setGrid swaps the grid inside a model
 * reset so any attached view reloads all cells.
 */
#include "xml/SheetGridModel.h"

#include <QApplication>
#include <QPalette>

namespace kq::xml {

void SheetGridModel::setGrid(sheets::Grid grid) {
    beginResetModel();
    grid_ = std::move(grid);
    endResetModel();
}

// A flat table: a valid parent would mean a child level, which has no rows.
int SheetGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_.rowCount(); }

int SheetGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_.columnCount; }

QVariant SheetGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return grid_.at(index.row(), index.column());
    // Row 0 and column 0 get the palette's button brush so they look like fixed cells. Every other
    // role answers an empty QVariant.
    if (role == Qt::BackgroundRole && (index.row() == 0 || index.column() == 0))
        return QApplication::palette().button();
    return {};
}

}  // namespace kq::xml

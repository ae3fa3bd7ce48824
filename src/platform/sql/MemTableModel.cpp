/*
 * Shows a MemTable in a read-only grid. The model keeps no rows of its own: every count, cell and
 * header is read from the table when the view asks. The table's change listener resets the whole
 * model after each change.
 */
#include "sql/MemTableModel.h"

#include "sql/GridText.h"

namespace kq::sql {

MemTableModel::MemTableModel(MemTable& table, QObject* parent) : QAbstractTableModel(parent), table_(table) {
    // Any change of rows resets the whole model, so the view asks for every count and cell again.
    table_.setChangeListener([this] {
        beginResetModel();
        endResetModel();
    });
}

// The listener is removed so the table never calls back into a destroyed model.
MemTableModel::~MemTableModel() { table_.setChangeListener({}); }

int MemTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : table_.rowCount(); }

int MemTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(table_.fields().size());
}

QVariant MemTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    return gridText(table_.at(index.row(), index.column()));
}

QVariant MemTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return table_.fields().value(section).name;
    // Row headers count from 1.
    return section + 1;
}

}  // namespace kq::sql

/*
 * Table model behind the entry item grid, holding EntryItem rows in items_. setItems replaces them
 * with a full model reset, data and headerData present the four columns, and flags with setData
 * allow editing only CST and CFOP. Edits are cut to the widths EntryInvoiceItems uses, so
 * saveEntryItems gets values that fit. The seq field is kept but not shown.
 */
#include "maintenance/EntryItemsModel.h"

namespace kq::maintenance {
namespace {

// ColumnCount stays last, so it equals the number of shown columns.
enum Column { Code, Description, Cst, Cfop, ColumnCount };

bool editable(int column) { return column == Cst || column == Cfop; }

}  // namespace

void EntryItemsModel::setItems(QList<EntryItem> items) {
    // The reset brackets the swap, so attached views drop the old rows before items_ changes.
    beginResetModel();
    items_ = std::move(items);
    endResetModel();
}

// A flat table: a valid parent has no children.
int EntryItemsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(items_.size()); }

int EntryItemsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant EntryItemsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::TextAlignmentRole)
        return index.column() == Description ? QVariant() : QVariant(int(Qt::AlignCenter));
    // The edit role gives the same text, so an editor starts with the current value.
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const EntryItem& item = items_.at(index.row());
    switch (index.column()) {
    case Code: return item.code;
    case Description: return item.description;
    case Cst: return item.cst;
    case Cfop: return item.cfop;
    default: return {};
    }
}

QVariant EntryItemsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    static const QStringList captions{QStringLiteral("CODIGO"), QStringLiteral("DESCRIÇÃO"), QStringLiteral("CST"),
                                      QStringLiteral("CFOP")};
    // value() answers an empty QVariant for a section out of range.
    return captions.value(section);
}

Qt::ItemFlags EntryItemsModel::flags(const QModelIndex& index) const {
    const Qt::ItemFlags base = QAbstractTableModel::flags(index);
    return editable(index.column()) ? base | Qt::ItemIsEditable : base;
}

bool EntryItemsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !editable(index.column())) return false;
    EntryItem& item = items_[index.row()];
    // Input longer than the width is cut, so "51020" typed as CFOP is stored as "5102".
    if (index.column() == Cst)
        item.cst = value.toString().left(kEntryCstWidth);
    else
        item.cfop = value.toString().left(kEntryCfopWidth);
    // Only the edited cell is reported as changed.
    Q_EMIT dataChanged(index, index);
    return true;
}

}  // namespace kq::maintenance

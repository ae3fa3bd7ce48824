/*
 * Serves a list of BemRow to a Qt view as a flat three-column table. setRows swaps the whole list
 * inside a model reset. data answers display text, a background colour from rowStatus, and an
 * alignment per column. headerData gives bold, centred horizontal headings.
 */
#include "taxpayroll/BemGridModel.h"

#include "ui/Controls.h"

#include <QApplication>
#include <QColor>
#include <QPalette>

namespace kq::taxpayroll {

namespace {

// The column order must match the headings array in headerData and the column tests in data.
// ColumnCount evaluates to 3.
enum Column { Code, Name, Selection, ColumnCount };

}  // namespace

QColor BemGridModel::statusColour(bem::BemStatus status) {
    switch (status) {
    case bem::BemStatus::Complete:
        return QColor(0xC0, 0xDC, 0xC0);  // money green
    case bem::BemStatus::Incomplete:
        return QColor(0xFF, 0x00, 0xFF);  // fuchsia
    case bem::BemStatus::NotSelected:
        break;
    }
    // NotSelected, and any status the switch does not name, falls back to the application
    // palette's window colour.
    return QApplication::palette().color(QPalette::Window);
}

void BemGridModel::setRows(QList<bem::BemRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

// A valid parent gets no rows, which keeps the model flat.
int BemGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int BemGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant BemGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const bem::BemRow& r = rows_.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // Any column other than Code and Name shows selecao.
        return index.column() == Code ? r.cod_fun : index.column() == Name ? r.nome : r.selecao;
    case Qt::BackgroundRole:
        return statusColour(bem::rowStatus(r));
    case Qt::TextAlignmentRole:
        return int(Qt::AlignVCenter | (index.column() == Code ? Qt::AlignRight
                                       : index.column() == Selection ? Qt::AlignHCenter
                                                                     : Qt::AlignLeft));
    default:
        return {};
    }
}

QVariant BemGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::DisplayRole) {
        const char* headings[] = {"CODIGO", "NOME", "SEL"};
        // section indexes the array directly, so only sections 0 to 2 are covered.
        return QString::fromLatin1(headings[section]);
    }
    if (role == Qt::FontRole) return ui::boldFont(QApplication::font().pointSize());
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return {};
}

}  // namespace kq::taxpayroll

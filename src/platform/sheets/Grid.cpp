/*
 * GridBuilder grows a ragged list of rows as cells arrive, and take pads every row to the widest
 * used column before resetting the builder for reuse.
 */
#include "sheets/Grid.h"

namespace kq::sheets {

void GridBuilder::set(int row, int column, const QString& text) {
    // Empty text is dropped here, so it never widens columnCount_ nor adds rows.
    if (text.isEmpty() || row < 0 || column < 0) return;
    if (rows_.size() <= row) rows_.resize(row + 1);
    QStringList& cells = rows_[row];
    if (cells.size() <= column) cells.resize(column + 1);
    cells[column] = text;
    columnCount_ = qMax(columnCount_, column + 1);
}

Grid GridBuilder::take() {
    Grid grid;
    grid.columnCount = columnCount_;
    grid.rows = std::move(rows_);
    for (QStringList& cells : grid.rows) cells.resize(columnCount_);
    rows_.clear();
    columnCount_ = 0;
    return grid;
}

}  // namespace kq::sheets

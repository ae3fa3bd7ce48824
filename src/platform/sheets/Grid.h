#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kq::sheets {

// The first worksheet's used range from A1 to its last used cell, each value as the text a cell shows in the
// Brazilian formats. Every row has columnCount texts; an empty cell is an empty text.
struct Grid {
    int columnCount = 0;
    QList<QStringList> rows;

    int rowCount() const { return int(rows.size()); }
    QString at(int row, int column) const {
        if (row < 0 || row >= rows.size() || column < 0 || column >= rows[row].size()) return {};
        return rows[row][column];
    }
};

// Collects cells in any order and answers the grid of the cells that hold a value: a cell with an empty text
// does not widen the range.
class GridBuilder {
public:
    void set(int row, int column, const QString& text);
    bool isEmpty() const { return columnCount_ == 0; }
    Grid take();

private:
    QList<QStringList> rows_;
    int columnCount_ = 0;
};

}  // namespace kq::sheets

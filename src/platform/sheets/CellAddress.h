#pragma once

#include <QByteArray>

namespace kq::sheets {

struct CellAddress {
    int row = -1;     // from 0
    int column = -1;  // from 0 (A)
};

// "B12" -> row 11, column 1; an address that is no cell reference answers row and column -1.
CellAddress parseCellAddress(const QByteArray& reference);

}  // namespace kq::sheets

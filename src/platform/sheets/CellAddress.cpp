/*
 * Parses an A1-style reference such as "AA3" into row 2 and column 26, counted from zero. Letters
 * are read in base 26 with A as 1, then decimal digits follow. It rejects columns past 16384, rows
 * past 1048576, row 0, and a missing letter or digit part.
 */
#include "sheets/CellAddress.h"
#include <cctype>

namespace kq::sheets {

CellAddress parseCellAddress(const QByteArray& reference) {
    CellAddress address;
    int i = 0;
    int column = 0;
    for (; i < reference.size() && std::isalpha(static_cast<unsigned char>(reference[i])); ++i) {
        column = column * 26 + (std::toupper(static_cast<unsigned char>(reference[i])) - 'A' + 1);
        if (column > 16384) return {};
    }
    if (i == 0 || i == reference.size()) return {};
    int row = 0;
    for (; i < reference.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(reference[i]))) return {};
        row = row * 10 + (reference[i] - '0');
        if (row > 1048576) return {};
    }
    if (row == 0) return {};
    address.row = row - 1;
    address.column = column - 1;
    return address;
}

}  // namespace kq::sheets

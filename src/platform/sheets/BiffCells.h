#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace kq::sheets {

// What a BIFF8 workbook stream says that the cell library passes over: whether it is protected by a password,
// and the first worksheet's formula results (the values the file keeps of each formula) and booleans and
// errors, as cell texts keyed by row << 16 | column.
struct BiffCells {
    bool protectedByPassword = false;
    QHash<quint64, QString> texts;

    static quint64 key(int row, int column) { return (quint64(row) << 16) | quint64(column); }
};

// Throws kq::Error when the stream's records run past its end.
BiffCells scanBiffCells(const QByteArray& workbookStream);

}  // namespace kq::sheets

#pragma once

#include "sheets/Grid.h"

#include <QString>

namespace kq::sheets {

enum class SheetFormat { Xlsx, Ods, Xls, Csv };

// Reads the first worksheet of a spreadsheet file into a grid. The kind is told by the file's contents; a
// text file is read as separated values only when its name ends in ".csv" or ".txt". Throws SheetError with a
// Portuguese message naming the file and the reason: missing or unreadable, not a spreadsheet, protected by a
// password, damaged, or an empty first worksheet.
Grid readSheet(const QString& path);

}  // namespace kq::sheets

#pragma once

#include "sheets/Grid.h"

#include <QByteArray>
#include <QString>

namespace kq::sheets {

// The first worksheet of an Excel 97-2003 workbook (.xls): values, texts and dates through FreeXL, and the
// kept results of formulas, booleans and errors from the workbook's own records (FreeXL passes formula cells
// over and gives booleans as numbers). Throws SheetError for a password-protected workbook and kq::Error for
// a file that is no workbook.
Grid readXls(const QString& path, const QByteArray& bytes);

}  // namespace kq::sheets

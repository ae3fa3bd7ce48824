#pragma once

#include <QString>

namespace kq::demo {

// The sample spreadsheets of the two spreadsheet imports, as separated values under the drive root:
// KQ/ESTOQUE/PLANILHAS/paises.csv (code, name) and custos.csv (the cost sheet's columns A to M, with a
// heading row, grouping marks, a subtotal row without a supplier and a 13-character product code). Files that
// exist are left as they are.
void writeDemoSheets(const QString& driveRoot);

}  // namespace kq::demo

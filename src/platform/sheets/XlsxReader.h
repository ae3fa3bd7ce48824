#pragma once

#include "sheets/Grid.h"

namespace kq::sheets {

class ZipPackage;

// The first worksheet of an Office Open XML workbook (.xlsx). Read straight from the package's parts: inline
// strings, cached formula results of every kind (numbers, texts, booleans, errors) and relationship targets
// written as absolute part names all reach the grid. Throws kq::Error for a package that is no workbook.
Grid readXlsx(const ZipPackage& package);

}  // namespace kq::sheets

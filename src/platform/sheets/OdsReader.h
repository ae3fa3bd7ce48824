#pragma once

#include "sheets/Grid.h"

namespace kq::sheets {

class ZipPackage;

// The first table of an OpenDocument spreadsheet (.ods): numbers, percentages, currencies, dates, times,
// booleans and texts (with their repeated blanks, tabs and line breaks), repeated rows and cells expanded.
// Throws kq::Error for a package that is no spreadsheet.
Grid readOds(const ZipPackage& package);

}  // namespace kq::sheets

#pragma once

#include "base/CodePages.h"

#include <QString>

struct sqlite3;

namespace kq::dbf {

// The collation of character fields of a table in `page`: trailing blanks ignored, characters ordered by
// their byte in the code page (the "MACHINE" collating sequence).
QString collationName(codepage::CodePage page);

// Registers the FoxPro functions (ALLTRIM, PADL, STR, CTOD, DTOS, INLIST, EMPTY, ...), the collations
// FOXEQ (trailing blanks ignored) and one collation per code page on `db`.
void registerFoxFunctions(sqlite3* db);

}  // namespace kq::dbf

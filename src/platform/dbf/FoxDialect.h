#pragma once

#include <QString>

namespace kq::dbf {

// Rewrites a statement in the FoxPro SQL dialect into SQLite's, keeping quoted strings, comments and
// ":NAME" parameters as they are:
//  .T. .F. .NULL. .AND. .OR. .NOT. !   literals and operators
//  {^YYYY-MM-DD[ hh:mm[:ss]]} {}        date literals (ISO text; {} is the empty date, NULL)
//  "text"                               a string, as in FoxPro
//  = <> # !=                            character comparison with trailing blanks ignored (COLLATE FOXEQ)
//  ==                                   exact comparison (COLLATE BINARY)
//  a $ b                                a contained in b
//  /                                    decimal division, also between integers
//  SELECT TOP n                         LIMIT n
//  FROM name.dbf                        the table name without its extension
//  LEFT( RIGHT( BETWEEN(                the FoxPro functions, under names SQLite's parser accepts
//  && comment                           a line comment
// Throws kq::Error for what the engine cannot run (FoxPro commands, macro substitution, ** and ^).
QString translateFoxSql(const QString& statement);

}  // namespace kq::dbf

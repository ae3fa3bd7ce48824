#pragma once

#include <QString>
#include <functional>

namespace kq::dbf {

// The type letter of a field of a table (C, N, D, T, L, M, ...), or 0 when either is unknown.
using FieldTypeLookup = std::function<char(const QString& table, const QString& field)>;

// Rewrites a statement in the FoxPro SQL dialect into SQLite's, keeping quoted strings, comments and
// ":NAME" parameters as they are:
//  .T. .F. .NULL. .AND. .OR. .NOT. !   literals and operators
//  {^YYYY-MM-DD[ hh:mm[:ss]]} {}        date literals (ISO text; {} is the empty date, '')
//  "text"                               a string, as in FoxPro
//  = <> # !=                            character comparison with trailing blanks ignored (COLLATE FOXEQ)
//  ==                                   exact comparison (COLLATE BINARY)
//  a $ b                                a contained in b
//  + -                                  FoxPro's typed operators (FOX_ADD, FOX_SUB): texts join, numbers
//                                       add, dates move by days; the operand types come from the fields
//                                       `fieldType` names and the literals and functions, else from the
//                                       values when the statement runs
//  /                                    decimal division, also between integers
//  SELECT TOP n                         LIMIT n
//  FROM name.dbf                        the table name without its extension
//  alias.ORDER                          a field named by an SQL word, quoted
//  LEFT( RIGHT( BETWEEN(                the FoxPro functions, under names SQLite's parser accepts
//  && comment                           a line comment
// Throws kq::Error for what the engine cannot run (FoxPro commands, macro substitution, ** and ^,
// INTO CURSOR / TABLE / ARRAY, a path as table name).
QString translateFoxSql(const QString& statement, const FieldTypeLookup& fieldType = {});

}  // namespace kq::dbf

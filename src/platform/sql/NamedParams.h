#pragma once

#include <QString>
#include <QStringList>

namespace kq::sql {

// A statement with its ":NAME" parameters replaced by "?" and the names in order of appearance (a name
// may repeat). Quoted strings ('...'), quoted identifiers ("...") and comments (-- and /* */) are copied
// as they are; "::" and a ":" not followed by a name character are left alone.
struct PositionalSql {
    QString sql;
    QStringList names;  // upper case
};

PositionalSql toPositional(const QString& sql);

}  // namespace kq::sql

#pragma once

#include "sql/Connection.h"

#include <QString>

namespace kq::xml {

// A text as a text column can hold it: whole when it fits, otherwise in a form that shows it was changed.
struct StoredText {
    QString text;
    bool whole = true;
};

// What a text column takes: up to `width` characters (0: no limit known), and any character (`anyCharacter`,
// a Unicode column) or only those of Windows-1252 (NONE, WIN1252 and the other single-byte sets).
struct TextColumn {
    int width = 0;
    bool anyCharacter = false;
};

// A character the column cannot hold becomes "?"; a text longer than the column keeps its end (the file's
// name) after a leading "...".
StoredText fitToColumn(const QString& text, const TextColumn& column);

// The column `column` of the Firebird table `table` as the database declares it; nothing known (no width,
// Windows-1252) when the database does not say.
TextColumn firebirdTextColumn(sql::Connection& db, const QString& table, const QString& column);

}  // namespace kq::xml

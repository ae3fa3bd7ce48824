#pragma once

#include <QString>
#include <QStringList>

namespace kq::release {

// A module's version record: the pending list up to the first blank line, then free text holding the
// "[HISTORICO ARQUIVO VERSAO]" section with one line per package published, ended by a blank line.
// Stored as Windows-1252 text.
QStringList readRecord(const QString& path);
// The lines up to the first blank one (blanks around a line do not count as text).
QStringList pendingLines(const QStringList& record);
// The record with `entry` as the last line of its history, before the blank line that ends it. Unchanged
// when there is no history heading or the history runs to the end without a blank line.
QStringList withHistoryEntry(const QStringList& record, const QString& entry);
// Writes the lines to `path` + "_NOVO" beside it and renames that over `path` in one step, so the record is
// either the old one or the new one. Throws kq::Error naming the file and the reason.
void replaceRecord(const QString& path, const QStringList& lines);
// "MURVA_NOVO.TXT" beside "MURVA.TXT".
QString newRecordPath(const QString& path);

}  // namespace kq::release

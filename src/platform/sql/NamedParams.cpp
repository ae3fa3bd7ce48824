/*
 * Rewrites a statement's ":NAME" parameters as "?" in a single left-to-right scan, and collects
 * the names in the order they appear. Quoted runs and comments are copied without being looked at,
 * so a colon inside them is never taken for a parameter. The names come out in upper case, which
 * matches the case-insensitive keys of Params.
 */
#include "sql/NamedParams.h"

namespace kq::sql {
namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Copies a quoted run starting at `i` (the opening quote) up to and including its closing quote; a doubled
// quote inside stays part of the run. Returns the index after the run.
qsizetype copyQuoted(const QString& sql, qsizetype i, QString& out) {
    const QChar quote = sql[i];
    out += sql[i++];
    while (i < sql.size()) {
        out += sql[i];
        if (sql[i] == quote) {
            // A doubled quote stays inside the run: in 'it''s' the run ends only at the last
            // quote.
            if (i + 1 < sql.size() && sql[i + 1] == quote) {
                out += sql[i + 1];
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    // A quote that is never closed runs to the end of the text.
    return i;
}

}  // namespace

PositionalSql toPositional(const QString& sql) {
    PositionalSql result;
    QString& out = result.sql;
    out.reserve(sql.size());
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            i = copyQuoted(sql, i, out);
        } else if (c == QLatin1Char('-') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char('-')) {
            // A "--" comment is copied up to the newline; the newline itself is then copied as an
            // ordinary character.
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            const qsizetype stop = end < 0 ? sql.size() : end;
            out += QStringView(sql).mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char('/') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? sql.size() : end + 2;
            out += QStringView(sql).mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char(':') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char(':')) {
            // Both colons are copied at once, so the second one is never read as the start of a
            // parameter.
            out += QLatin1String("::");
            i += 2;
        } else if (c == QLatin1Char(':') && i + 1 < sql.size() && isNameStart(sql[i + 1])) {
            qsizetype j = i + 1;
            while (j < sql.size() && isNameChar(sql[j])) ++j;
            // For "a = :id or b = :Id" the text becomes "a = ? or b = ?" and the names ID, ID.
            result.names << sql.mid(i + 1, j - i - 1).toUpper();
            out += QLatin1Char('?');
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return result;
}

}  // namespace kq::sql

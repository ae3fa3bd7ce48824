/*
 * Fits a text to a database text column and reads a Firebird column's declared length and
 * character set. When the column is not Unicode, fitToColumn first replaces characters outside
 * Windows-1252, then shortens the text from its front. firebirdTextColumn supplies the TextColumn
 * that fitToColumn takes.
 */
#include "xml/StoredFileName.h"

#include "base/CodePages.h"

namespace kq::xml {

namespace {

const QString kCut = QStringLiteral("...");

// Firebird's character set numbers of UNICODE_FSS and UTF8.
constexpr int kUnicodeFss = 3;
constexpr int kUtf8 = 4;

}  // namespace

StoredText fitToColumn(const QString& text, const TextColumn& column) {
    StoredText stored{text, true};
    if (!column.anyCharacter) {
        for (qsizetype i = 0; i < stored.text.size(); ++i) {
            // A surrogate pair is tested and replaced as one unit, so a character outside the BMP
            // becomes a single "?" and the loop moves past it. A lone high surrogate at the end is
            // taken alone.
            const qsizetype length = stored.text[i].isHighSurrogate() && i + 1 < stored.text.size() ? 2 : 1;
            if (codepage::tryEncode(codepage::CodePage::Cp1252, QStringView(stored.text).mid(i, length))) continue;
            stored.text.replace(i, length, QLatin1Char('?'));
            stored.whole = false;
        }
    }
    // Shortening needs a width above 3. With width 10 and 14 characters, the last 7 are kept after
    // "...", 10 in all. Widths 0 to 3 leave the length as it is.
    if (column.width > kCut.size() && stored.text.size() > column.width) {
        stored.text = kCut + stored.text.right(column.width - kCut.size());
        stored.whole = false;
    }
    return stored;
}

TextColumn firebirdTextColumn(sql::Connection& db, const QString& table, const QString& column) {
    sql::Params params;
    params.set(QStringLiteral("T"), table.toUpper());
    params.set(QStringLiteral("C"), column.toUpper());
    // COALESCE falls back to the database's default character set when the field declares none.
    auto rows = db.query(
        QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH, COALESCE(F.RDB$CHARACTER_SET_ID, (SELECT S.RDB$CHARACTER_SET_ID "
                       "FROM RDB$DATABASE D JOIN RDB$CHARACTER_SETS S ON S.RDB$CHARACTER_SET_NAME = D.RDB$CHARACTER_SET_NAME)) "
                       "FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                       "WHERE R.RDB$RELATION_NAME = :T AND R.RDB$FIELD_NAME = :C"),
        params);
    sql::Row row;
    TextColumn result;
    // An unknown table or column gives the default TextColumn: width 0 and Windows-1252 only.
    if (!rows->fetch(row)) return result;
    result.width = row.at(0).isNull() ? 0 : int(row.at(0).toInt());
    const std::int64_t charset = row.at(1).isNull() ? 0 : row.at(1).toInt();
    // A NULL character set becomes 0, and every set but these two is treated as Windows-1252.
    result.anyCharacter = charset == kUnicodeFss || charset == kUtf8;
    return result;
}

}  // namespace kq::xml

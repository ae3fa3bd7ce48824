/*
 * Turns SQL result rows into plain texts for tests to compare, and checks one row column by column
 * against expected cell texts.
 */
#include "RowsText.h"

namespace kq::test {

QString cellText(const sql::Value& value) {
    if (value.isNull()) return QStringLiteral("NULL");
    // Logicals are tested before the generic text conversion, so they read as T or F rather than
    // as whatever toText gives.
    if (value.holds<bool>()) return value.get<bool>() ? QStringLiteral("T") : QStringLiteral("F");
    return value.toText();
}

QStringList rowTexts(sql::ResultSet& rows, QChar separator) {
    QStringList texts;
    sql::Row row;
    // fetch fills `row` and answers false at the end, so rows the caller already fetched are not
    // included.
    while (rows.fetch(row)) {
        QStringList cells;
        for (const auto& value : row) cells << cellText(value);
        texts << cells.join(separator);
    }
    return texts;
}

QString rowsText(sql::ResultSet& rows) { return rowTexts(rows, u'|').join(u';'); }

QString columnList(const ColumnValues& columns) {
    QStringList names;
    for (const auto& c : columns) names << c.column;
    return names.join(QStringLiteral(", "));
}

QString columnMismatches(const sql::Row& row, const ColumnValues& columns) {
    // A column count mismatch is reported alone, before any cell is compared, so at() is never
    // reached with an index past the row.
    if (qsizetype(row.size()) != columns.size())
        return QStringLiteral("the row has %1 columns, %2 expected").arg(row.size()).arg(columns.size());
    QStringList lines;
    for (int i = 0; i < columns.size(); ++i) {
        const QString got = cellText(row.at(std::size_t(i)));
        if (got != columns[i].expected)
            lines << QStringLiteral("%1: \"%2\", expected \"%3\"").arg(columns[i].column, got, columns[i].expected);
    }
    return lines.join(u'\n');
}

}  // namespace kq::test

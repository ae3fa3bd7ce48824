/*
 * Renders a result set as CSV: csvText turns each value into text by its type, csvField quotes the
 * text when needed, and writeCsv writes the header and then the rows, every line ending in CRLF.
 */
#include "CsvOutput.h"

#include <QRegularExpression>

namespace kq::cli {
namespace {

QString csvText(const sql::Value& value) {
    if (value.isNull()) return {};
    if (value.holds<QDate>()) return value.get<QDate>().toString(QStringLiteral("yyyy-MM-dd"));
    if (value.holds<QDateTime>()) {
        const QDateTime moment = value.get<QDateTime>();
        // Milliseconds appear only when they are non-zero.
        return moment.toString(moment.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                                    : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    if (value.holds<bool>()) return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    // Binary values become lowercase hex, two digits per byte.
    if (value.holds<QByteArray>()) return QString::fromLatin1(value.get<QByteArray>().toHex());
    return value.toText();
}

QString csvField(const QString& text) {
    // A field is quoted only if it holds a quote, comma, CR or LF, and inner quotes are doubled:
    // a"b becomes "a""b".
    static const QRegularExpression special(QStringLiteral("[\",\r\n]"));
    if (!text.contains(special)) return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace

void writeCsv(sql::ResultSet& result, QTextStream& stream) {
    QStringList fields;
    for (const auto& column : result.columns()) fields << csvField(column.name);
    stream << fields.join(QLatin1Char(',')) << "\r\n";
    // One Row is reused across fetches, and the field list is cleared for each row.
    sql::Row row;
    while (result.fetch(row)) {
        fields.clear();
        for (const auto& value : row) fields << csvField(csvText(value));
        stream << fields.join(QLatin1Char(',')) << "\r\n";
    }
}

}  // namespace kq::cli

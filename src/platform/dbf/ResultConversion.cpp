/*
 * Turns SQLite result columns into the program's typed columns and values. describeColumn parses
 * the declared type the DBF module gives a column, including its width and decimals. For
 * expressions it falls back to the storage class of the first row. columnValue converts each value
 * by that description, and a value whose storage does not suit the kind goes through the plain
 * conversion by storage class.
 */
#include "dbf/ResultConversion.h"

#include <QRegularExpression>
#include <cmath>
#include <sqlite3.h>

namespace kq::dbf {

namespace {

QString textOf(sqlite3_stmt* s, int column) {
    // The byte count gives the length, so the text is not cut short at a NUL byte.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)), sqlite3_column_bytes(s, column));
}

// Non-finite values, and values of magnitude 9.2e18 or more, stay doubles.
bool fitsDecimal(double d) { return std::isfinite(d) && std::fabs(d) < 9.2e18; }

// A double as an exact decimal of at most 15 significant digits; one too large for a Decimal stays a double.
sql::Value cleanDouble(double d) {
    if (!fitsDecimal(d)) return d;
    // Example: 0.1 + 0.2 is 0.30000000000000004, which 15 significant digits print as 0.3, so the
    // Decimal 0.3 comes out. When the text does not parse, the double's own value is converted
    // instead.
    const auto parsed = Decimal::parse(QString::number(d, 'g', 15));
    return parsed ? parsed->normalized() : Decimal::fromDouble(d);
}

// A value of a NUMERIC(n,decimals) column; a field may declare more decimals than a Decimal holds.
Decimal rounded(const Decimal& d, int decimals) { return d.rounded(qMin(decimals, Decimal::kMaxScale)); }

sql::Value decimalOf(double d, int decimals) {
    if (!fitsDecimal(d)) return d;
    return rounded(Decimal::fromDouble(d), decimals);
}

}  // namespace

ResultColumn describeColumn(sqlite3_stmt* statement, int column, bool hasRow) {
    ResultColumn result;
    sql::Column& c = result.column;
    // Only columns with a declared type count as fields; expression columns have none.
    result.fromField = sqlite3_column_decltype(statement, column) != nullptr;
    c.name = QString::fromUtf8(sqlite3_column_name(statement, column));
    const char* declared = sqlite3_column_decltype(statement, column);
    const QString type = declared ? QString::fromUtf8(declared).toUpper() : QString();
    // Example: "NUMERIC(12,3)" gives base NUMERIC, width 12 and decimals 3. "NUMERIC(10)" has no
    // third group, so its decimals read as 0 and the column is an Integer.
    static const QRegularExpression sized(QStringLiteral(R"(^(\w+)\((\d+)(?:,(\d+))?\))"));
    const auto m = sized.match(type);
    const QString base = m.hasMatch() ? m.captured(1) : type.section(u' ', 0, 0);
    if (m.hasMatch()) {
        c.width = m.captured(2).toInt();
        c.decimals = m.captured(3).toInt();
    }
    if (base == u"CHAR" || base == u"VARCHAR" || base == u"TEXT") c.kind = sql::FieldKind::Text;
    else if (base == u"NUMERIC") c.kind = c.decimals == 0 ? sql::FieldKind::Integer : sql::FieldKind::Decimal;
    else if (base == u"DATE") c.kind = sql::FieldKind::Date;
    else if (base == u"DATETIME") c.kind = sql::FieldKind::DateTime;
    else if (base == u"LOGICAL") c.kind = sql::FieldKind::Boolean;
    else if (base == u"INTEGER") c.kind = sql::FieldKind::Integer;
    else if (base == u"DOUBLE") c.kind = sql::FieldKind::Float;
    else if (base == u"CURRENCY") {
        c.kind = sql::FieldKind::Decimal;
        // A CURRENCY column always has four decimals, the same as tableFields reports for Y
        // fields.
        c.decimals = 4;
    } else if (base == u"BLOB") c.kind = sql::FieldKind::Blob;
    else if (hasRow) {
        switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER: c.kind = sql::FieldKind::Integer; break;
        case SQLITE_FLOAT: c.kind = sql::FieldKind::Decimal; break;
        case SQLITE_TEXT: c.kind = sql::FieldKind::Text; break;
        case SQLITE_BLOB: c.kind = sql::FieldKind::Blob; break;
        default: c.kind = sql::FieldKind::Unknown;
        }
    }
    return result;
}

sql::Value columnValue(sqlite3_stmt* s, int column, const ResultColumn& result) {
    const int storage = sqlite3_column_type(s, column);
    // NULL comes out as the empty Value, whatever the column's kind.
    if (storage == SQLITE_NULL) return {};
    const sql::Column& described = result.column;
    // An expression's kind only tells what its first value was; its values are converted one by one.
    if (result.fromField) {
        switch (described.kind) {
        case sql::FieldKind::Text:
            // Binary data stored in a text field comes out as bytes through the fallback below.
            if (storage == SQLITE_BLOB) break;
            return textOf(s, column);
        case sql::FieldKind::Integer:
            if (storage == SQLITE_INTEGER) return std::int64_t(sqlite3_column_int64(s, column));
            // A float stored in an integer column comes out cleaned to 15 significant digits
            // rather than truncated.
            if (storage == SQLITE_FLOAT) return cleanDouble(sqlite3_column_double(s, column));
            break;
        case sql::FieldKind::Decimal:
            if (storage == SQLITE_INTEGER) return rounded(Decimal::fromInt(sqlite3_column_int64(s, column)), described.decimals);
            if (storage == SQLITE_FLOAT) return decimalOf(sqlite3_column_double(s, column), described.decimals);
            break;
        case sql::FieldKind::Float:
            if (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER) return sqlite3_column_double(s, column);
            break;
        case sql::FieldKind::Date:
            if (storage == SQLITE_TEXT) {
                const QString text = textOf(s, column);
                if (text.isEmpty()) return QDate();  // the empty date
                // Only the first ten characters are read, so a time after the date is ignored.
                // Text that does not parse falls through and comes out as plain text.
                const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
                if (d.isValid()) return d;
            }
            break;
        case sql::FieldKind::DateTime:
            if (storage == SQLITE_TEXT) {
                const QString text = textOf(s, column);
                if (text.isEmpty()) return QDateTime();  // the empty date-time
                const QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                if (t.isValid()) return t;
            }
            break;
        case sql::FieldKind::Boolean:
            if (storage == SQLITE_INTEGER) return sqlite3_column_int64(s, column) != 0;
            break;
        default: break;
        }
    }
    // The fallback by storage class, used for a mismatch above, for an expression, or for a kind
    // not handled above.
    switch (storage) {
    case SQLITE_INTEGER: return std::int64_t(sqlite3_column_int64(s, column));
    case SQLITE_FLOAT: return cleanDouble(sqlite3_column_double(s, column));
    case SQLITE_TEXT: return textOf(s, column);
    default:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(s, column)), sqlite3_column_bytes(s, column));
    }
}

}  // namespace kq::dbf

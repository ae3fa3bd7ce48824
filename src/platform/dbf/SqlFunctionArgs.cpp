/*
 * Converts between SQLite values and the Qt and Decimal types the FoxPro functions work in. Text
 * travels as UTF-8, and numbers keep their SQLite storage class where they have one. Dates are
 * read from either compact yyyyMMdd text or ISO-like text, and are written back as fixed-format
 * text, with '' for an invalid date.
 */
#include "dbf/SqlFunctionArgs.h"

namespace kq::dbf::fn {

QString textArg(sqlite3_value* v) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    // NULL gives a null QString; the byte count is read after sqlite3_value_text so it measures
    // the UTF-8 form just produced.
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

void resultText(sqlite3_context* ctx, const QString& s) {
    const QByteArray utf8 = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed when
    // this returns.
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

bool anyNull(int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
    return false;
}

bool isNumber(sqlite3_value* v) {
    const int type = sqlite3_value_type(v);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

Decimal numberArg(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return Decimal::fromInt(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return Decimal::fromDouble(sqlite3_value_double(v));
    // Text and blobs are parsed after trimming; text that is not a number gives a default Decimal.
    default: return Decimal::parse(textArg(v).trimmed()).value_or(Decimal());
    }
}

QDate dateArg(sqlite3_value* v) {
    const QString s = textArg(v).trimmed();
    // Texts under 10 characters are read as compact dates such as "19991231"; a blank gives an
    // invalid date.
    if (s.size() < 10) return QDate::fromString(s, QStringLiteral("yyyyMMdd"));
    // Longer texts keep only their first 10 characters, so "1999-12-31 08:15:00" yields its date
    // part.
    return QDate::fromString(s.left(10), Qt::ISODate);
}

QDateTime dateTimeArg(sqlite3_value* v) {
    const QString s = textArg(v).trimmed();
    if (s.size() > 10) {
        QDateTime t = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Falls back to ISO form, for example with a T between date and time.
        if (!t.isValid()) t = QDateTime::fromString(s.left(19), Qt::ISODate);
        return t;
    }
    // Ten characters or fewer are read as a date at midnight.
    const QDate date = dateArg(v);
    return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
}

void resultDate(sqlite3_context* ctx, const QDate& date) {
    if (!date.isValid()) return sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
    resultText(ctx, date.toString(QStringLiteral("yyyy-MM-dd")));
}

void resultDateTime(sqlite3_context* ctx, const QDateTime& dateTime) {
    if (!dateTime.isValid()) return sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
    resultText(ctx, dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

bool isEmptyValue(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return true;
    case SQLITE_INTEGER: return sqlite3_value_int64(v) == 0;
    case SQLITE_FLOAT: return sqlite3_value_double(v) == 0.0;
    case SQLITE_BLOB: return sqlite3_value_bytes(v) == 0;
    default: return textArg(v).trimmed().isEmpty();
    }
}

bool isTrue(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return sqlite3_value_int64(v) != 0;
    case SQLITE_FLOAT: return sqlite3_value_double(v) != 0.0;
    // SQLite's numeric conversion reads a leading number from the text, so text that is not
    // numeric counts as false.
    case SQLITE_TEXT: return sqlite3_value_double(v) != 0.0;
    default: return false;
    }
}

}  // namespace kq::dbf::fn

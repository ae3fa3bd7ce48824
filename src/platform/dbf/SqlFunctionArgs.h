#pragma once

// Reading arguments and writing results of the FoxPro functions registered on a DBF folder's SQLite
// connection. Dates travel as "yyyy-MM-dd" texts, date-times as "yyyy-MM-dd HH:mm:ss", the empty date (a
// blank field, {}) as '', logical values as 0 and 1.

#include "base/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <sqlite3.h>

namespace kq::dbf::fn {

QString textArg(sqlite3_value* v);
void resultText(sqlite3_context* ctx, const QString& s);
bool anyNull(int argc, sqlite3_value** argv);
bool isNumber(sqlite3_value* v);
Decimal numberArg(sqlite3_value* v);
// A date or the date part of a date-time; invalid for NULL or a blank.
QDate dateArg(sqlite3_value* v);
// A date-time, or a date at midnight; invalid for NULL or a blank.
QDateTime dateTimeArg(sqlite3_value* v);
// An invalid date or date-time gives the empty one ('').
void resultDate(sqlite3_context* ctx, const QDate& date);
void resultDateTime(sqlite3_context* ctx, const QDateTime& dateTime);
// FoxPro's EMPTY(): NULL, a text of blanks, zero, an empty blob.
bool isEmptyValue(sqlite3_value* v);
// FoxPro's truth of a condition: a non-zero number or a non-empty text that reads as one.
bool isTrue(sqlite3_value* v);

struct Function {
    const char* name;
    int args;  // -1: any number
    void (*call)(sqlite3_context*, int, sqlite3_value**);
};

// Registers each function as deterministic (the same arguments always give the same result).
template <std::size_t N>
void registerAll(sqlite3* db, const Function (&functions)[N]) {
    for (const auto& f : functions)
        sqlite3_create_function_v2(db, f.name, f.args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, f.call, nullptr,
                                   nullptr, nullptr);
}

}  // namespace kq::dbf::fn

namespace kq::dbf {

// The sets of functions registerFoxFunctions adds, one file each.
void registerFoxTextFunctions(sqlite3* db);   // CHR, ASC, CHRTRAN, OCCURS, PROPER, PADC, STUFF, RAT, TRANSFORM
void registerFoxDateFunctions(sqlite3* db);   // CMONTH, CDOW, DOW, GOMONTH, TTOD, CTOT, HOUR, MINUTE, SEC
void registerFoxValueFunctions(sqlite3* db);  // INT, ICASE, EVL, ISBLANK, ISNULL
void registerFoxArithmeticFunctions(sqlite3* db);  // FOX_ADD, FOX_SUB: FoxPro's + and -

}  // namespace kq::dbf

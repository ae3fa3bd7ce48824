// FoxPro's functions over any kind of value: INT, ICASE, EVL, ISBLANK and ISNULL (FOX_ISNULL here: ISNULL is
// an SQLite operator, and the dialect renames the function).

#include "dbf/SqlFunctionArgs.h"

#include <cmath>

namespace kq::dbf {

namespace {

using namespace fn;

// INT(number): the integer part, cut towards zero.
void intPart(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return sqlite3_result_null(ctx);
    case SQLITE_INTEGER: return sqlite3_result_int64(ctx, sqlite3_value_int64(v));
    default: break;
    }
    const double truncated = std::trunc(sqlite3_value_double(v));
    if (std::fabs(truncated) < 9.0e18) return sqlite3_result_int64(ctx, sqlite3_int64(truncated));
    sqlite3_result_double(ctx, truncated);
}

// ICASE(condition, result [, condition, result ...] [, otherwise]): the result of the first true condition,
// the last argument when none is true and the count is odd, NULL otherwise.
void icase(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc < 2) return sqlite3_result_error(ctx, "ICASE() precisa de ao menos uma condição e um resultado", -1);
    int i = 0;
    for (; i + 1 < argc; i += 2)
        if (isTrue(argv[i])) return sqlite3_result_value(ctx, argv[i + 1]);
    if (i < argc) return sqlite3_result_value(ctx, argv[i]);
    sqlite3_result_null(ctx);
}

// EVL(value, replacement): the replacement when the value is empty (as EMPTY() sees it).
void evl(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_value(ctx, isEmptyValue(argv[0]) ? argv[1] : argv[0]);
}

// ISBLANK(value): a text of blanks only; NULL and numbers are not blank.
void isblank(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const int type = sqlite3_value_type(argv[0]);
    sqlite3_result_int(ctx, (type == SQLITE_TEXT || type == SQLITE_BLOB) && isEmptyValue(argv[0]));
}

void isnull(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_int(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL);
}

const Function kFunctions[] = {
    {"INT", 1, intPart}, {"ICASE", -1, icase}, {"EVL", 2, evl}, {"ISBLANK", 1, isblank}, {"FOX_ISNULL", 1, isnull},
};

}  // namespace

void registerFoxValueFunctions(sqlite3* db) { registerAll(db, kFunctions); }

}  // namespace kq::dbf

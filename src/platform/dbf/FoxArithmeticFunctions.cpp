// FoxPro's + and -, as the dialect writes them: FOX_ADD(a, b, 'types') and FOX_SUB(a, b, 'types'), where
// 'types' holds the FoxPro type of each operand (C, N, D, T, L) or X when only its value tells. Texts join
// (- moving the trailing blanks of the left one to the end), numbers add, a date plus or minus a number of
// days is a date (a date-time: seconds), a date minus a date the days between them (date-times: seconds).
// Other pairs are FoxPro's type-mismatch error; NULL gives NULL. The empty date plus or minus days stays
// empty, and a difference with an empty date is 0.

#include "dbf/SqlFunctionArgs.h"

#include <cmath>

namespace kq::dbf {

namespace {

using namespace fn;

bool readsAsDateTime(const QString& text) {
    return text.size() == 19 && QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid();
}

// The type of an operand. A text whose type only its value tells is a date when it reads as one and the other
// operand is a number or a date: dates travel as ISO texts.
char typeOf(sqlite3_value* v, char hint, char otherHint, sqlite3_value* other) {
    if (hint != 'X') return hint;
    if (isNumber(v)) return 'N';
    const char otherType = otherHint != 'X' ? otherHint : isNumber(other) ? 'N' : 'C';
    if (otherType == 'C' || otherType == 'L') return 'C';
    const QString text = textArg(v);
    if (text.isEmpty()) return 'D';
    if (text.size() == 10 && QDate::fromString(text, Qt::ISODate).isValid()) return 'D';
    if (readsAsDateTime(text)) return 'T';
    return 'C';
}

QString typeName(char type) {
    switch (type) {
    case 'C': return QStringLiteral("texto");
    case 'N': return QStringLiteral("número");
    case 'D': return QStringLiteral("data");
    case 'T': return QStringLiteral("data e hora");
    case 'L': return QStringLiteral("lógico");
    default: return QStringLiteral("valor");
    }
}

void mismatch(sqlite3_context* ctx, const char* op, char left, char right) {
    const QByteArray message = QStringLiteral("Tipos incompatíveis no operador %1: %2 %1 %3.")
                                   .arg(QLatin1String(op), typeName(left), typeName(right))
                                   .toUtf8();
    sqlite3_result_error(ctx, message.constData(), int(message.size()));
}

void numberResult(sqlite3_context* ctx, sqlite3_value* a, sqlite3_value* b, bool add) {
    if (sqlite3_value_type(a) == SQLITE_INTEGER && sqlite3_value_type(b) == SQLITE_INTEGER) {
        const sqlite3_int64 x = sqlite3_value_int64(a), y = sqlite3_value_int64(b);
        sqlite3_int64 r;
        if (!(add ? __builtin_add_overflow(x, y, &r) : __builtin_sub_overflow(x, y, &r)))
            return sqlite3_result_int64(ctx, r);
    }
    const double x = sqlite3_value_double(a), y = sqlite3_value_double(b);
    sqlite3_result_double(ctx, add ? x + y : x - y);
}

// A date (or date-time) moved by a number of days (seconds); the empty one stays empty.
void movedDate(sqlite3_context* ctx, sqlite3_value* date, char type, double amount) {
    if (type == 'D') {
        const QDate d = dateArg(date);
        return resultDate(ctx, d.isValid() ? d.addDays(qint64(std::trunc(amount))) : d);
    }
    const QDateTime t = dateTimeArg(date);
    resultDateTime(ctx, t.isValid() ? t.addMSecs(std::llround(amount * 1000)) : t);
}

// The days (seconds) from b to a.
void dateDifference(sqlite3_context* ctx, sqlite3_value* a, sqlite3_value* b, char type) {
    if (type == 'D') {
        const QDate x = dateArg(a), y = dateArg(b);
        return sqlite3_result_int64(ctx, x.isValid() && y.isValid() ? y.daysTo(x) : 0);
    }
    const QDateTime x = dateTimeArg(a), y = dateTimeArg(b);
    sqlite3_result_int64(ctx, x.isValid() && y.isValid() ? y.secsTo(x) : 0);
}

// Splits 'types' and settles the operand types; false when an operand is NULL (the result then is NULL).
bool operandTypes(sqlite3_context* ctx, sqlite3_value** argv, char& left, char& right) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return false;
    }
    const auto* hints = reinterpret_cast<const char*>(sqlite3_value_text(argv[2]));
    const bool hinted = hints && sqlite3_value_bytes(argv[2]) == 2;
    const char hintLeft = hinted ? hints[0] : 'X';
    const char hintRight = hinted ? hints[1] : 'X';
    left = typeOf(argv[0], hintLeft, hintRight, argv[1]);
    right = typeOf(argv[1], hintRight, hintLeft, argv[0]);
    return true;
}

void add(sqlite3_context* ctx, int, sqlite3_value** argv) {
    char l, r;
    if (!operandTypes(ctx, argv, l, r)) return;
    if (l == 'C' && r == 'C') return resultText(ctx, textArg(argv[0]) + textArg(argv[1]));
    if (l == 'N' && r == 'N') return numberResult(ctx, argv[0], argv[1], true);
    if ((l == 'D' || l == 'T') && r == 'N') return movedDate(ctx, argv[0], l, sqlite3_value_double(argv[1]));
    if (l == 'N' && (r == 'D' || r == 'T')) return movedDate(ctx, argv[1], r, sqlite3_value_double(argv[0]));
    mismatch(ctx, "+", l, r);
}

void subtract(sqlite3_context* ctx, int, sqlite3_value** argv) {
    char l, r;
    if (!operandTypes(ctx, argv, l, r)) return;
    if (l == 'C' && r == 'C') {
        const QString left = textArg(argv[0]);
        qsizetype kept = left.size();
        while (kept > 0 && left.at(kept - 1) == u' ') --kept;
        return resultText(ctx, left.left(kept) + textArg(argv[1]) + QString(left.size() - kept, u' '));
    }
    if (l == 'N' && r == 'N') return numberResult(ctx, argv[0], argv[1], false);
    if ((l == 'D' || l == 'T') && r == 'N') return movedDate(ctx, argv[0], l, -sqlite3_value_double(argv[1]));
    if ((l == 'D' || l == 'T') && l == r) return dateDifference(ctx, argv[0], argv[1], l);
    mismatch(ctx, "-", l, r);
}

const Function kFunctions[] = {{"FOX_ADD", 3, add}, {"FOX_SUB", 3, subtract}};

}  // namespace

void registerFoxArithmeticFunctions(sqlite3* db) { registerAll(db, kFunctions); }

}  // namespace kq::dbf

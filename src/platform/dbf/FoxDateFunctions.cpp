// FoxPro's date and date-time functions beyond the basic ones: CMONTH, CDOW, DOW, GOMONTH, TTOD, CTOT,
// HOUR, MINUTE and SEC. Names of months and days are FoxPro's own (English), as the data provider gave them.

#include "dbf/SqlFunctionArgs.h"

#include <QRegularExpression>

namespace kq::dbf {

namespace {

using namespace fn;

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char* const kDays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

void cmonth(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QDate date = dateArg(argv[0]);
    resultText(ctx, date.isValid() ? QString::fromLatin1(kMonths[date.month() - 1]) : QString());
}

void cdow(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QDate date = dateArg(argv[0]);
    resultText(ctx, date.isValid() ? QString::fromLatin1(kDays[date.dayOfWeek() - 1]) : QString());
}

// DOW(date [, first day]): 1 for the first day of the week, Sunday unless given (1 Sunday ... 7 Saturday).
void dow(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const QDate date = dateArg(argv[0]);
    if (!date.isValid()) return sqlite3_result_int(ctx, 0);
    const int first = argc > 1 ? qBound(1, sqlite3_value_int(argv[1]), 7) : 1;
    const int sundayBased = date.dayOfWeek() % 7 + 1;  // Sunday 1 ... Saturday 7
    sqlite3_result_int(ctx, (sundayBased - first + 7) % 7 + 1);
}

// GOMONTH(date, months): the same day so many months on, or the last day of a shorter month.
void gomonth(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (anyNull(2, argv)) return sqlite3_result_null(ctx);
    resultDate(ctx, dateArg(argv[0]).addMonths(sqlite3_value_int(argv[1])));
}

void ttod(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (anyNull(1, argv)) return sqlite3_result_null(ctx);
    resultDate(ctx, dateTimeArg(argv[0]).date());
}

// CTOT(text): "MM/DD/YYYY[ hh:mm[:ss][ AM|PM]]" as the suite writes dates, or "^YYYY-MM-DD[ hh:mm[:ss]]".
void ctot(sqlite3_context* ctx, int, sqlite3_value** argv) {
    static const QRegularExpression american(QStringLiteral(
        R"(^\s*(\d{1,2})[/.-](\d{1,2})[/.-](\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?\s*([AaPp][Mm])?)?\s*$)"));
    static const QRegularExpression strict(
        QStringLiteral(R"(^\s*\^(\d{4})-(\d{1,2})-(\d{1,2})(?:[\sT]+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    const QString text = textArg(argv[0]);
    QRegularExpressionMatch m = american.match(text);
    QDate date;
    if (m.hasMatch()) {
        date = QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    } else if ((m = strict.match(text)).hasMatch()) {
        date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    }
    if (!date.isValid()) return sqlite3_result_null(ctx);
    int hour = m.captured(4).toInt();
    const QString half = m.lastCapturedIndex() >= 7 ? m.captured(7).toUpper() : QString();
    if (half == QLatin1String("PM") && hour < 12) hour += 12;
    if (half == QLatin1String("AM") && hour == 12) hour = 0;
    const QTime time(hour, m.captured(5).toInt(), m.captured(6).toInt());
    if (!time.isValid()) return sqlite3_result_null(ctx);
    resultDateTime(ctx, QDateTime(date, time));
}

template <int Part>
void timePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QDateTime t = dateTimeArg(argv[0]);
    if (!t.isValid()) return sqlite3_result_int(ctx, 0);
    sqlite3_result_int(ctx, Part == 0 ? t.time().hour() : Part == 1 ? t.time().minute() : t.time().second());
}

const Function kFunctions[] = {
    {"CMONTH", 1, cmonth},     {"CDOW", 1, cdow}, {"DOW", 1, dow},           {"DOW", 2, dow},
    {"GOMONTH", 2, gomonth},   {"TTOD", 1, ttod}, {"CTOT", 1, ctot},         {"HOUR", 1, timePart<0>},
    {"MINUTE", 1, timePart<1>}, {"SEC", 1, timePart<2>},
};

}  // namespace

void registerFoxDateFunctions(sqlite3* db) { registerAll(db, kFunctions); }

}  // namespace kq::dbf

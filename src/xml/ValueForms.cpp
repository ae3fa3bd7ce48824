/*
 * Turns XML value text into the forms the tree's leaves show. Numbers get a decimal comma and lose
 * redundant zeros, and dates become dd/mm/yyyy, optionally followed by a time. An empty value
 * becomes "0" or the absent date's text. Each form checks its input strictly and throws an Error
 * through notA naming the element, the text and the expected kind.
 */
#include "xml/ValueForms.h"

#include "base/Error.h"
#include "base/ValueText.h"

#include <QDate>

namespace kq::xml::forms {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

QString fromView(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

[[noreturn]] void notA(const char* what, std::string_view text, std::string_view element) {
    throw Error(QStringLiteral("<%1> contém \"%2\", que não é %3")
                    .arg(fromView(element), fromView(text), QString::fromUtf8(what)));
}

// Two digits at `at`, or -1.
int twoDigits(std::string_view text, size_t at) {
    // The bounds check comes first, so text shorter than at + 2 is never indexed.
    if (at + 2 > text.size() || !isDigit(text[at]) || !isDigit(text[at + 1])) return -1;
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

void appendTwo(QString& out, int value) {
    out += QChar(u'0' + value / 10);
    out += QChar(u'0' + value % 10);
}

struct Clock {
    int hour = 0, minute = 0, second = 0;
    bool isMidnight() const { return hour == 0 && minute == 0 && second == 0; }
};

// "hh:mm[:ss]" at the start of `text`, anything after the seconds (fraction, zone) ignored.
bool parseClock(std::string_view text, Clock& clock) {
    clock.hour = twoDigits(text, 0);
    // Minutes are read only after a colon at position 2.
    clock.minute = text.size() > 2 && text[2] == ':' ? twoDigits(text, 3) : -1;
    // Seconds follow a colon at 5, and exactly "hh:mm" means 0 seconds. "08:30" gives 8, 30, 0,
    // "08:30:15-03:00" gives 8, 30, 15, and "08:30Z" fails.
    clock.second = text.size() > 5 && text[5] == ':' ? twoDigits(text, 6) : (text.size() == 5 ? 0 : -1);
    return clock.hour >= 0 && clock.hour < 24 && clock.minute >= 0 && clock.minute < 60 && clock.second >= 0 && clock.second < 60;
}

// "yyyy-mm-dd" at the start of `text` as "dd/mm/yyyy".
QString datePart(std::string_view text, std::string_view element) {
    // The shape is checked before any digit is indexed. A month or day that is not two digits
    // comes back from twoDigits as -1, which QDate::isValid then refuses.
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') notA("uma data", text, element);
    for (size_t i : {0u, 1u, 2u, 3u})
        if (!isDigit(text[i])) notA("uma data", text, element);
    const int year = (text[0] - '0') * 1000 + (text[1] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0');
    const int month = twoDigits(text, 5);
    const int day = twoDigits(text, 8);
    // Also refuses days the month lacks, such as day 30 in month 02.
    if (!QDate::isValid(year, month, day)) notA("uma data", text, element);
    QString out;
    // 19 characters fit "dd/mm/yyyy hh:mm:ss", the longest form appendClock can make.
    out.reserve(19);
    appendTwo(out, day);
    out += u'/';
    appendTwo(out, month);
    out += u'/';
    out += QString::number(year).rightJustified(4, u'0');
    return out;
}

void appendClock(QString& out, const Clock& clock) {
    out += u' ';
    appendTwo(out, clock.hour);
    out += u':';
    appendTwo(out, clock.minute);
    out += u':';
    appendTwo(out, clock.second);
}

}  // namespace

QString number(std::string_view text, std::string_view element) {
    // An absent number is shown as "0".
    if (text.empty()) return QStringLiteral("0");
    std::string_view rest = text;
    bool negative = false;
    // A single leading sign is allowed; "+" is dropped.
    if (rest.front() == '-' || rest.front() == '+') {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    const size_t point = rest.find('.');
    std::string_view whole = rest.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view() : rest.substr(point + 1);
    // A bare point or sign is refused, while "5." and ".5" pass.
    if (whole.empty() && fraction.empty()) notA("um número", text, element);
    for (char c : whole)
        if (!isDigit(c)) notA("um número", text, element);
    for (char c : fraction)
        if (!isDigit(c)) notA("um número", text, element);
    while (whole.size() > 1 && whole.front() == '0') whole.remove_prefix(1);
    while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
    // Trimming can empty the whole part, as for ".5", which then shows as "0,5". For example,
    // "-007.2500" becomes "-7,25".
    if (whole.empty()) whole = "0";
    // A negative zero such as "-0.00" is shown as "0" without a sign.
    const bool zero = whole == "0" && fraction.empty();
    QString out;
    out.reserve(qsizetype(whole.size() + fraction.size() + 2));
    if (negative && !zero) out += u'-';
    out += QLatin1StringView(whole.data(), qsizetype(whole.size()));
    if (!fraction.empty()) {
        out += u',';
        out += QLatin1StringView(fraction.data(), qsizetype(fraction.size()));
    }
    return out;
}

QString integer(std::string_view text, std::string_view element) {
    if (text.empty()) return QStringLiteral("0");
    std::string_view digits = text;
    // Only "-" is taken as a sign here; a leading "+" fails the digit check.
    const bool negative = digits.front() == '-';
    if (negative) digits.remove_prefix(1);
    if (digits.empty()) notA("um número inteiro", text, element);
    for (char c : digits)
        if (!isDigit(c)) notA("um número inteiro", text, element);
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    const QString value = QLatin1StringView(digits.data(), qsizetype(digits.size()));
    // "-000" trims to "0" and shows with no sign.
    return negative && digits != "0" ? u'-' + value : value;
}

QString dateTime(std::string_view text, std::string_view element) {
    // An absent date shows as the text of kq::text::kAbsentDate.
    if (text.empty()) return kq::text::kAbsentDate.toString();
    QString out = datePart(text, element);
    // A date alone, even with a zone such as "Z" or "+03:00" right after it, keeps only the date,
    // and the zone is dropped.
    if (text.size() == 10 || text[10] == 'Z' || text[10] == '+' || text[10] == '-') return out;  // a date, maybe zoned
    Clock clock;
    if ((text[10] != 'T' && text[10] != ' ') || !parseClock(text.substr(11), clock)) notA("uma data e hora", text, element);
    // Midnight is left out, so "...T00:00:00" shows only the date.
    if (!clock.isMidnight()) appendClock(out, clock);
    return out;
}

QString date(std::string_view text, std::string_view element) {
    if (text.empty()) return kq::text::kAbsentDate.toString();
    return datePart(text, element);
}

QString timeOfDay(std::string_view text, std::string_view element) {
    // The time is written after the absent date's text; an empty value or midnight gives that text
    // alone.
    QString out = kq::text::kAbsentDate.toString();
    if (text.empty()) return out;
    Clock clock;
    if (!parseClock(text, clock)) notA("a time of day", text, element);
    if (!clock.isMidnight()) appendClock(out, clock);
    return out;
}

// Taken as UTF-8 with no check of its form.
QString text(std::string_view text) { return fromView(text); }

}  // namespace kq::xml::forms

/*
 * Implements FoxPro built-in functions and collations as SQLite scalar functions and collations
 * for SQL over DBF tables. Arguments are read and results written through the fn helpers, and
 * value comparisons go through foxCompare so trailing blanks do not count. registerFoxFunctions
 * installs this file's table first, then the other function sets, then FOXEQ, then one
 * PageOrder-backed collation per entry in kPages. Each PageOrder is handed to SQLite, which frees
 * it through destroyOrder.
 */
#include "dbf/SqlFunctions.h"

#include "dbf/SqlFunctionArgs.h"

#include "base/Decimal.h"

#include <QDate>
#include <QRegularExpression>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <sqlite3.h>

namespace kq::dbf {

namespace {

using codepage::CodePage;
using namespace fn;

// Code pages that get a collation; each entry builds a 128 KiB weight table that lives as long as
// the connection.
constexpr std::array kPages = {CodePage::Cp437,  CodePage::Cp850,  CodePage::Cp852,  CodePage::Cp860,
                               CodePage::Cp865,  CodePage::Cp866,  CodePage::Cp1250, CodePage::Cp1251,
                               CodePage::Cp1252, CodePage::Cp1253, CodePage::Cp1254, CodePage::Latin1};

// Text functions over a single string argument.
template <QString (*F)(const QString&)>
void textFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    // Only the first argument is used.
    resultText(ctx, F(textArg(argv[0])));
}

QString allTrim(const QString& s) { return s.trimmed(); }
QString rightTrim(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ') --n;
    return s.left(n);
}
QString upper(const QString& s) { return s.toUpper(); }
QString lower(const QString& s) { return s.toLower(); }

void foxLeft(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    // Negative counts clamp to 0, so a count of -1 gives ''.
    resultText(ctx, textArg(argv[0]).left(qMax(0, sqlite3_value_int(argv[1]))));
}
void foxRight(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    resultText(ctx, textArg(argv[0]).right(qMax(0, sqlite3_value_int(argv[1]))));
}
void len(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    // Counts UTF-16 units of the decoded text, not bytes.
    sqlite3_result_int64(ctx, textArg(argv[0]).size());
}
void pad(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    QString s = textArg(argv[0]);
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER || sqlite3_value_type(argv[0]) == SQLITE_FLOAT)
        s = s.trimmed();
    const int width = qMax(0, sqlite3_value_int(argv[1]));
    const QString fill = argc > 2 ? textArg(argv[2]) : QStringLiteral(" ");
    // Only the first character of the fill text is used; an empty fill falls back to a blank.
    const QChar c = fill.isEmpty() ? u' ' : fill.at(0);
    // Truncation is on, so a longer text is cut to the width: padding 'abcdef' to 3 gives 'abc'.
    resultText(ctx, left ? s.rightJustified(width, c, true) : s.leftJustified(width, c, true));
}
void padl(sqlite3_context* ctx, int argc, sqlite3_value** argv) { pad(ctx, argc, argv, true); }
void padr(sqlite3_context* ctx, int argc, sqlite3_value** argv) { pad(ctx, argc, argv, false); }

// STR(n [, length = 10 [, decimals = 0]]): right-aligned, rounded halves away from zero, asterisks when
// the number does not fit.
void str(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    // Width is clamped to 1..255 and decimals to 0..18.
    const int width = argc > 1 ? qBound(1, sqlite3_value_int(argv[1]), 255) : 10;
    const int decimals = argc > 2 ? qBound(0, sqlite3_value_int(argv[2]), 18) : 0;
    QString text = numberArg(argv[0]).rounded(decimals).toString();
    // A rounded text longer than the width becomes all asterisks, e.g. a 4-character result at
    // width 3 gives '***'.
    if (text.size() > width) text = QString(width, u'*');
    resultText(ctx, text.rightJustified(width, u' '));
}

void val(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    // Takes the leading number after optional whitespace: "12.5abc" reads 12.5, ".5" reads 0.5,
    // and "abc" does not match and gives 0.
    static const QRegularExpression leading(QStringLiteral(R"(^\s*([-+]?(\d+\.?\d*|\.\d+)))"));
    const auto m = leading.match(textArg(argv[0]));
    if (!m.hasMatch()) return sqlite3_result_double(ctx, 0.0);
    const auto d = Decimal::parse(m.captured(1));
    // The result is a double, not a Decimal.
    sqlite3_result_double(ctx, d ? d->toDouble() : 0.0);
}

// AT(search, text [, occurrence]): 1-based position, 0 when absent.
void at(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const QString needle = textArg(argv[0]), hay = textArg(argv[1]);
    int occurrence = argc > 2 ? sqlite3_value_int(argv[2]) : 1;
    // An empty search text or an occurrence below 1 gives 0.
    if (needle.isEmpty() || occurrence < 1) return sqlite3_result_int(ctx, 0);
    qsizetype from = 0, pos = -1;
    while (occurrence-- > 0) {
        pos = hay.indexOf(needle, from);
        if (pos < 0) break;
        // Searching resumes one character after a match, so overlapping matches count: the 2nd
        // 'aa' in 'aaaa' is at 2.
        from = pos + 1;
    }
    // A miss leaves pos at -1, which becomes 0.
    sqlite3_result_int64(ctx, pos + 1);
}

void strtran(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    QString s = textArg(argv[0]);
    const QString find = textArg(argv[1]);
    // An empty search text leaves the string unchanged, and a missing third argument deletes each
    // occurrence.
    if (!find.isEmpty()) s.replace(find, argc > 2 ? textArg(argv[2]) : QString());
    resultText(ctx, s);
}

void replicate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    // Repeat counts are clamped to 0..1000000.
    resultText(ctx, textArg(argv[0]).repeated(qBound(0, sqlite3_value_int(argv[1]), 1000000)));
}
void space(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    resultText(ctx, QString(qBound(0, sqlite3_value_int(argv[0]), 1000000), u' '));
}

void today(sqlite3_context* ctx, int, sqlite3_value**) {
    // DATE is the one function registered without SQLITE_DETERMINISTIC, since its result changes
    // with the clock.
    resultText(ctx, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

// CTOD('MM/DD/YYYY') as the suite's programs write dates (SET DATE AMERICAN); a blank or invalid text is
// the empty date.
void ctod(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    // Accepts '/', '.' or '-' as separators and 2- or 4-digit years.
    static const QRegularExpression american(QStringLiteral(R"(^\s*(\d{1,2})[/.-](\d{1,2})[/.-](\d{2}|\d{4})\s*$)"));
    const auto m = american.match(textArg(argv[0]));
    if (!m.hasMatch()) return resultDate(ctx, QDate());
    int year = m.captured(3).toInt();
    // Two-digit years pivot at 50: 49 becomes 2049, 50 becomes 1950.
    if (m.captured(3).size() == 2) year += year < 50 ? 2000 : 1900;
    // Impossible dates such as 02/30 make an invalid QDate and so give ''.
    resultDate(ctx, QDate(year, m.captured(1).toInt(), m.captured(2).toInt()));
}

void dateFormat(sqlite3_context* ctx, sqlite3_value* v, const QString& format, const QString& empty) {
    // NULL and blank dates give the blank mask instead of NULL, e.g. DTOC gives "  /  /    ".
    if (sqlite3_value_type(v) == SQLITE_NULL) return resultText(ctx, empty);
    const QDate date = dateArg(v);
    if (!date.isValid()) return resultText(ctx, empty);
    resultText(ctx, date.toString(format));
}
void dtoc(sqlite3_context* ctx, int, sqlite3_value** argv) {
    dateFormat(ctx, argv[0], QStringLiteral("MM/dd/yyyy"), QStringLiteral("  /  /    "));
}
void dtos(sqlite3_context* ctx, int, sqlite3_value** argv) {
    dateFormat(ctx, argv[0], QStringLiteral("yyyyMMdd"), QStringLiteral("        "));
}
template <int Part>
void datePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QDate date = dateArg(argv[0]);
    // An empty or unreadable date gives 0 for YEAR, MONTH and DAY.
    if (!date.isValid()) return sqlite3_result_int(ctx, 0);
    sqlite3_result_int(ctx, Part == 0 ? date.year() : Part == 1 ? date.month() : date.day());
}

void empty(sqlite3_context* ctx, int, sqlite3_value** argv) { sqlite3_result_int(ctx, fn::isEmptyValue(argv[0])); }

void nvl(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // The chosen argument is returned with its own type.
    sqlite3_result_value(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? argv[1] : argv[0]);
}

int foxCompare(sqlite3_value* a, sqlite3_value* b);

void inlist(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // A NULL first value or fewer than two arguments gives NULL; NULL list items are skipped and
    // never match.
    if (argc < 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    for (int i = 1; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) != SQLITE_NULL && foxCompare(argv[0], argv[i]) == 0)
            return sqlite3_result_int(ctx, 1);
    sqlite3_result_int(ctx, 0);
}

void between(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, foxCompare(argv[0], argv[1]) >= 0 && foxCompare(argv[0], argv[2]) <= 0);
}

// Always reports 0, whatever argument is given.
void deleted(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_int(ctx, 0); }

void contains(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    // The first argument is the text looked for and the second is the text searched.
    sqlite3_result_int(ctx, textArg(argv[1]).contains(textArg(argv[0])));
}

// Compares two values as FoxPro does: numbers as numbers, text with trailing blanks ignored.
int foxCompare(sqlite3_value* a, sqlite3_value* b) {
    const int ta = sqlite3_value_type(a), tb = sqlite3_value_type(b);
    const bool na = ta == SQLITE_INTEGER || ta == SQLITE_FLOAT, nb = tb == SQLITE_INTEGER || tb == SQLITE_FLOAT;
    if (na && nb) {
        // Two numbers compare as doubles; if either side is not a number, both compare as text, so
        // 10 equals '10 '.
        const double x = sqlite3_value_double(a), y = sqlite3_value_double(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    // QString::compare orders by UTF-16 code unit and is case-sensitive.
    return rightTrim(textArg(a)).compare(rightTrim(textArg(b)));
}

int trimmedLength(const char* p, int n) {
    while (n > 0 && p[n - 1] == ' ') --n;
    return n;
}

// Compares raw UTF-8 bytes after dropping trailing blanks, so 'AB' and 'AB  ' are equal.
int foxEqCollation(void*, int n1, const void* p1, int n2, const void* p2) {
    n1 = trimmedLength(static_cast<const char*>(p1), n1);
    n2 = trimmedLength(static_cast<const char*>(p2), n2);
    const int c = std::memcmp(p1, p2, size_t(qMin(n1, n2)));
    // When one trimmed text is a prefix of the other, the shorter sorts first.
    return c != 0 ? c : n1 - n2;
}

// Byte order of a code page: each character weighs its byte; characters outside the page sort after.
struct PageOrder {
    explicit PageOrder(CodePage page) {
        // 0xFFFF marks a character the page has no byte for.
        weights.fill(0xFFFF);
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString s = codepage::decode(page, QByteArrayView(&byte, 1));
            // The first byte that decodes to a character wins, and bytes that decode to anything
            // but one UTF-16 unit are skipped.
            if (s.size() == 1 && weights[s.at(0).unicode()] == 0xFFFF) weights[s.at(0).unicode()] = quint16(b);
        }
    }
    // Unmapped characters weigh 256 plus their code, so they sort after every page character and
    // by code among themselves.
    int weight(char16_t c) const { return weights[c] == 0xFFFF ? 256 + c : weights[c]; }
    // Indexed by UTF-16 unit, so a character outside the BMP is weighed by its surrogates.
    std::array<quint16, 65536> weights;
};

int pageCollation(void* arg, int n1, const void* p1, int n2, const void* p2) {
    const auto* order = static_cast<const PageOrder*>(arg);
    n1 = trimmedLength(static_cast<const char*>(p1), n1);
    n2 = trimmedLength(static_cast<const char*>(p2), n2);
    // ASCII prefix: byte order is the same in every page.
    const auto* a = static_cast<const unsigned char*>(p1);
    const auto* b = static_cast<const unsigned char*>(p2);
    int i = 0;
    const int common = qMin(n1, n2);
    while (i < common && a[i] == b[i]) ++i;
    // Equal up to the shorter length, so length decides.
    if (i == common) return n1 - n2;
    if (a[i] < 0x80 && b[i] < 0x80) return int(a[i]) - int(b[i]);
    while (i > 0 && (a[i] & 0xC0) == 0x80) --i;  // back to the start of the character
    // Only the tails from the first differing character are decoded.
    const QString s1 = QString::fromUtf8(reinterpret_cast<const char*>(a + i), n1 - i);
    const QString s2 = QString::fromUtf8(reinterpret_cast<const char*>(b + i), n2 - i);
    const qsizetype m = qMin(s1.size(), s2.size());
    for (qsizetype k = 0; k < m; ++k) {
        const int w1 = order->weight(s1.at(k).unicode()), w2 = order->weight(s2.at(k).unicode());
        if (w1 != w2) return w1 - w2;
    }
    // With equal weights up to the shorter tail, the longer tail sorts after.
    return int(s1.size() - s2.size());
}

// Frees the PageOrder that SQLite holds for a page collation.
void destroyOrder(void* arg) { delete static_cast<PageOrder*>(arg); }

}  // namespace

// The code page's name gets the FOX_ prefix.
QString collationName(CodePage page) { return QStringLiteral("FOX_") + codepage::name(page); }

void registerFoxFunctions(sqlite3* db) {
    static const fn::Function functions[] = {
        {"ALLTRIM", 1, textFunction<allTrim>},
        {"TRIM", 1, textFunction<rightTrim>},
        {"UPPER", 1, textFunction<upper>},
        {"LOWER", 1, textFunction<lower>},
        {"FOX_LEFT", 2, foxLeft},
        {"FOX_RIGHT", 2, foxRight},
        {"LEN", 1, len},
        {"PADL", 2, padl},
        {"PADL", 3, padl},
        {"PADR", 2, padr},
        {"PADR", 3, padr},
        {"STR", 1, str},
        {"STR", 2, str},
        {"STR", 3, str},
        {"VAL", 1, val},
        {"AT", 2, at},
        {"AT", 3, at},
        {"STRTRAN", 2, strtran},
        {"STRTRAN", 3, strtran},
        {"REPLICATE", 2, replicate},
        {"SPACE", 1, space},
        {"DATE", 0, today},
        {"CTOD", 1, ctod},
        {"DTOC", 1, dtoc},
        {"DTOS", 1, dtos},
        {"YEAR", 1, datePart<0>},
        {"MONTH", 1, datePart<1>},
        {"DAY", 1, datePart<2>},
        {"EMPTY", 1, empty},
        {"NVL", 2, nvl},
        {"INLIST", -1, inlist},
        {"FOX_BETWEEN", 3, between},
        {"DELETED", 0, deleted},
        {"DELETED", 1, deleted},
        {"FOX_CONTAINS", 2, contains},
    };
    for (const auto& f : functions) {
        const bool stable = std::strcmp(f.name, "DATE") != 0;
        sqlite3_create_function_v2(db, f.name, f.args, SQLITE_UTF8 | (stable ? SQLITE_DETERMINISTIC : 0), nullptr,
                                   f.call, nullptr, nullptr, nullptr);
    }
    registerFoxTextFunctions(db);
    registerFoxDateFunctions(db);
    registerFoxValueFunctions(db);
    registerFoxArithmeticFunctions(db);
    // FOXEQ needs no per-collation data.
    sqlite3_create_collation_v2(db, "FOXEQ", SQLITE_UTF8, nullptr, foxEqCollation, nullptr);
    for (CodePage page : kPages)
        sqlite3_create_collation_v2(db, collationName(page).toUtf8().constData(), SQLITE_UTF8, new PageOrder(page),
                                    pageCollation, destroyOrder);
}

}  // namespace kq::dbf

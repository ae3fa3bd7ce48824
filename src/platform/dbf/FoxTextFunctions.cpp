// FoxPro's text functions beyond the basic ones: CHR, ASC, CHRTRAN, OCCURS, PROPER, PADC, STUFF, RAT and
// TRANSFORM. Positions are 1-based, as in FoxPro.

#include "dbf/FoxTransform.h"
#include "dbf/SqlFunctionArgs.h"

#include "base/CodePages.h"

namespace kq::dbf {

namespace {

using namespace fn;
using codepage::CodePage;

// CHR and ASC speak the suite's code page (Windows-1252), as the programs that wrote the tables do.
constexpr CodePage kCharacterPage = CodePage::Cp1252;

void chr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const sqlite3_int64 code = sqlite3_value_int64(argv[0]);
    if (code < 0 || code > 255) return sqlite3_result_error(ctx, "CHR(): o código deve estar entre 0 e 255", -1);
    const char byte = char(code);
    resultText(ctx, codepage::decode(kCharacterPage, QByteArrayView(&byte, 1)));
}

void asc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const QString text = textArg(argv[0]);
    if (text.isEmpty()) return sqlite3_result_int(ctx, 0);
    const QByteArray bytes = codepage::encode(kCharacterPage, QStringView(text).left(1));
    sqlite3_result_int(ctx, bytes.isEmpty() ? 0 : int(static_cast<unsigned char>(bytes.at(0))));
}

// CHRTRAN(text, from, to): each character of `from` becomes the character at the same place of `to`, or
// is removed when `to` is shorter.
void chrtran(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const QString text = textArg(argv[0]), from = textArg(argv[1]), to = textArg(argv[2]);
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const qsizetype at = from.indexOf(c);
        if (at < 0) out.append(c);
        else if (at < to.size()) out.append(to.at(at));
    }
    resultText(ctx, out);
}

// OCCURS(search, text): every position where `search` starts counts, overlapping ones included.
void occurs(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const QString needle = textArg(argv[0]), hay = textArg(argv[1]);
    int count = 0;
    if (!needle.isEmpty())
        for (qsizetype at = hay.indexOf(needle); at >= 0; at = hay.indexOf(needle, at + 1)) ++count;
    sqlite3_result_int(ctx, count);
}

// PROPER(text): the first letter of each word (after a blank) upper case, every other letter lower case.
void proper(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    QString text = textArg(argv[0]);
    bool wordStart = true;
    for (QChar& c : text) {
        c = wordStart ? c.toUpper() : c.toLower();
        wordStart = c == u' ';
    }
    resultText(ctx, text);
}

// PADC(value, width [, fill]): centred; the odd fill character goes to the right.
void padc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    QString s = textArg(argv[0]);
    if (isNumber(argv[0])) s = s.trimmed();
    const int width = qMax(0, sqlite3_value_int(argv[1]));
    const QString fill = argc > 2 ? textArg(argv[2]) : QStringLiteral(" ");
    const QChar c = fill.isEmpty() ? u' ' : fill.at(0);
    if (s.size() >= width) return resultText(ctx, s.left(width));
    const qsizetype left = (width - s.size()) / 2;
    resultText(ctx, QString(left, c) + s + QString(width - s.size() - left, c));
}

// STUFF(text, start, count, replacement): `count` characters from `start` replaced.
void stuff(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    QString text = textArg(argv[0]);
    const qsizetype start = qBound<qsizetype>(0, sqlite3_value_int64(argv[1]) - 1, text.size());
    const qsizetype count = qBound<qsizetype>(0, sqlite3_value_int64(argv[2]), text.size() - start);
    resultText(ctx, text.replace(start, count, textArg(argv[3])));
}

// RAT(search, text [, occurrence]): position of the occurrence counted from the right, 0 when absent.
void rat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const QString needle = textArg(argv[0]), hay = textArg(argv[1]);
    const int occurrence = argc > 2 ? sqlite3_value_int(argv[2]) : 1;
    if (needle.isEmpty() || occurrence < 1) return sqlite3_result_int(ctx, 0);
    // lastIndexOf takes a negative start as "from the end", so the walk stops itself at the first character.
    qsizetype pos = hay.size();
    for (int k = 0; k < occurrence && pos >= 0; ++k) pos = pos == 0 ? -1 : hay.lastIndexOf(needle, pos - 1);
    sqlite3_result_int64(ctx, pos + 1);
}

void transform(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return resultText(ctx, QStringLiteral(".NULL."));
    const QString format = argc > 1 ? textArg(argv[1]) : QString();
    if (isNumber(argv[0])) return resultText(ctx, transformNumber(numberArg(argv[0]), format));
    const QDate date = dateArg(argv[0]);
    if (date.isValid() && textArg(argv[0]).trimmed().size() == 10) return resultText(ctx, transformDate(date));
    resultText(ctx, transformText(textArg(argv[0]), format));
}

const Function kFunctions[] = {
    {"CHR", 1, chr},
    {"ASC", 1, asc},
    {"CHRTRAN", 3, chrtran},
    {"OCCURS", 2, occurs},
    {"PROPER", 1, proper},
    {"PADC", 2, padc},
    {"PADC", 3, padc},
    {"STUFF", 4, stuff},
    {"RAT", 2, rat},
    {"RAT", 3, rat},
    {"TRANSFORM", 1, transform},
    {"TRANSFORM", 2, transform},
};

}  // namespace

void registerFoxTextFunctions(sqlite3* db) { registerAll(db, kFunctions); }

}  // namespace kq::dbf

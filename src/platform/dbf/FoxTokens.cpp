/*
 * Splits a FoxPro statement into typed tokens and supplies the TokenList navigation and editing
 * the dialect rewriter uses. The lexer normalizes as it reads: double-quoted and bracketed strings
 * become single-quoted SQL strings, date literals become quoted ISO text, dotted logical literals
 * become 1, 0 or NULL, dotted operators become spaced words, and && comments become -- comments.
 * Whitespace and comments stay as tokens of their own, which next and prev skip. Unterminated
 * literals, macro substitution, bad dates and unbalanced parentheses all end in unsupported, which
 * throws Error.
 */
#include "dbf/FoxTokens.h"

#include "base/Error.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

namespace kq::dbf::fox {

// Every refusal shares this message, with what naming the construct.
void unsupported(const QString& what) { throw Error(QStringLiteral("Não suportado nas tabelas DBF: %1.").arg(what)); }

namespace {

// Digits may follow the first character but cannot start a word, so 2X lexes as the number 2 and
// then the word X.
bool isWordStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Embedded single quotes are doubled: it's becomes 'it''s'.
QString quoteString(const QString& inner) {
    QString s = inner;
    s.replace(u'\'', QStringLiteral("''"));
    return u'\'' + s + u'\'';
}

QString dateLiteral(const QString& body) {
    // body is what stands between the braces.
    QString text = body.trimmed();
    // Every form of the empty date, {} included, becomes the empty string ''.
    if (text.isEmpty() || text == u"^" || text == u"/  /" || text == u"//") return QStringLiteral("''");
    // The strict-date caret is optional; the same patterns are tried without it.
    if (text.startsWith(u'^')) text = text.mid(1).trimmed();
    // Year first with -, / or . as separator, then an optional time with optional seconds and
    // AM/PM.
    static const QRegularExpression iso(
        QStringLiteral(R"(^(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})(?:[ T,]+(\d{1,2}):(\d{2})(?::(\d{2}))?\s*([AaPp][Mm])?)?$)"));
    static const QRegularExpression american(QStringLiteral(R"(^(\d{1,2})/(\d{1,2})/(\d{2,4})$)"));
    int year = 0, month = 0, day = 0;
    QString timePart;
    if (const auto m = iso.match(text); m.hasMatch()) {
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
        day = m.captured(3).toInt();
        if (!m.captured(4).isEmpty()) {
            int hour = m.captured(4).toInt();
            const QString ampm = m.captured(7).toUpper();
            // Twelve-hour times: 2 PM gives 14, 12 AM gives 0, 12 PM stays 12.
            if (ampm == u"PM" && hour < 12) hour += 12;
            if (ampm == u"AM" && hour == 12) hour = 0;
            // Hour is zero-padded and missing seconds read 00, so 2:07 PM gives 14:07:00.
            timePart = QStringLiteral(" %1:%2:%3")
                           .arg(hour, 2, 10, QLatin1Char('0'))
                           .arg(m.captured(5))
                           .arg(m.captured(6).isEmpty() ? QStringLiteral("00") : m.captured(6));
        }
    } else if (const auto a = american.match(text); a.hasMatch()) {
        month = a.captured(1).toInt();
        day = a.captured(2).toInt();
        year = a.captured(3).toInt();
        // Two-digit years pivot at 50: 49 reads 2049, 50 reads 1950.
        if (year < 100) year += year < 50 ? 2000 : 1900;
    } else {
        unsupported(QStringLiteral("a data {%1}").arg(body));
    }
    const QDate date(year, month, day);
    // Values the patterns accept but no calendar has, such as month 13, are refused here.
    if (!date.isValid()) unsupported(QStringLiteral("a data inválida {%1}").arg(body));
    return quoteString(date.toString(QStringLiteral("yyyy-MM-dd")) + timePart);
}

// Splits a statement into tokens. Each take*() reads one token that starts at the current position.
class Lexer {
public:
    // s_ is a reference, so the Lexer must not outlive the string it reads.
    explicit Lexer(const QString& statement) : s_(statement), n_(int(statement.size())) {}

    std::vector<Token> tokens() {
        while (i_ < n_) takeToken();
        return std::move(tokens_);
    }

private:
    // Past the end it gives a null QChar, so lookahead never reads out of range.
    QChar peek(int ahead = 0) const { return i_ + ahead < n_ ? s_.at(i_ + ahead) : QChar(); }
    void push(Kind kind, const QString& text) { tokens_.push_back({kind, text}); }
    QString from(int start) const { return s_.mid(start, i_ - start); }

    void takeToken() {
        const QChar c = peek();
        if (c.isSpace()) return takeSpace();
        // Both comment forms are tested before the & check, so && is a comment and only a lone &
        // is macro substitution.
        if ((c == u'-' && peek(1) == u'-') || (c == u'&' && peek(1) == u'&')) return takeLineComment();
        if (c == u'&') unsupported(QStringLiteral("a substituição de macro (&)"));
        if (c == u'/' && peek(1) == u'*') return takeBlockComment();
        if (c == u'\'') return takeQuotedString();
        // FoxPro takes "..." and [...] as strings, not as quoted names.
        if (c == u'"') return takeDelimitedString(u'"', QStringLiteral("um texto sem as aspas de fechamento"));
        if (c == u'[') return takeDelimitedString(u']', QStringLiteral("um [texto] sem o colchete de fechamento"));
        if (c == u'{') return takeDateLiteral();
        // A dot followed by a letter may open .T. or .AND.; a dot followed by a digit is a number
        // such as .5.
        if (c == u'.' && peek(1).isLetter()) return takeDottedWord();
        if (c.isDigit() || (c == u'.' && peek(1).isDigit())) return takeNumber();
        // A colon followed by a word character is a named parameter; any other colon is
        // punctuation, which namesAPath relies on.
        if (c == u':' && isWordChar(peek(1))) return takeNamedParam();
        if (c == u'?') {
            ++i_;
            return push(Kind::Param, QStringLiteral("?"));
        }
        if (isWordStart(c)) return takeWord();
        takePunct();
    }

    void takeSpace() {
        const int start = i_;
        while (i_ < n_ && peek().isSpace()) ++i_;
        push(Kind::Space, from(start));
    }

    // "-- ..." and FoxPro's "&& ..." run to the end of the line; both become SQL comments.
    void takeLineComment() {
        const int start = i_;
        while (i_ < n_ && peek() != u'\n') ++i_;
        // The two marker characters are replaced by --, so "&& note" becomes "-- note"; the
        // newline stays for the next Space token.
        push(Kind::Comment, QStringLiteral("--") + s_.mid(start + 2, i_ - start - 2));
    }

    void takeBlockComment() {
        const int start = i_;
        const int end = s_.indexOf(QStringLiteral("*/"), i_ + 2);
        i_ = end < 0 ? n_ : end + 2;
        push(Kind::Comment, from(start));
    }

    void takeQuotedString() {
        const int start = i_++;
        for (; i_ < n_; ++i_) {
            if (peek() != u'\'') continue;
            // A doubled quote is skipped as one character and does not end the string.
            if (peek(1) != u'\'') break;
            ++i_;  // a doubled quote stands for one
        }
        // Reaching the end means no closing quote was found.
        if (i_ >= n_) unsupported(QStringLiteral("um texto sem as aspas de fechamento"));
        ++i_;
        push(Kind::String, from(start));
    }

    void takeDelimitedString(QChar close, const QString& unterminated) {
        // Nothing inside is escaped: the first closing character ends the string, and the content
        // is re-quoted, so "it's" becomes 'it''s'.
        const int end = s_.indexOf(close, i_ + 1);
        if (end < 0) unsupported(unterminated);
        push(Kind::String, quoteString(s_.mid(i_ + 1, end - i_ - 1)));
        i_ = end + 1;
    }

    void takeDateLiteral() {
        const int end = s_.indexOf(u'}', i_ + 1);
        if (end < 0) unsupported(QStringLiteral("uma data sem a chave de fechamento"));
        push(Kind::Date, dateLiteral(s_.mid(i_ + 1, end - i_ - 1)));
        i_ = end + 1;
    }

    // .T. .F. .Y. .N. .NULL. .AND. .OR. .NOT.; any other dot is punctuation.
    void takeDottedWord() {
        int j = i_ + 1;
        while (j < n_ && s_.at(j).isLetter()) ++j;
        const QString word = s_.mid(i_ + 1, j - i_ - 1).toUpper();
        static const QStringList dotted = {QStringLiteral("T"),    QStringLiteral("F"),   QStringLiteral("Y"),
                                           QStringLiteral("N"),    QStringLiteral("NULL"), QStringLiteral("AND"),
                                           QStringLiteral("OR"),   QStringLiteral("NOT")};
        // Without a listed word and a closing dot only the dot is taken, and the letters after it
        // become a word, so alias.field lexes as word, ".", word.
        if (j >= n_ || s_.at(j) != u'.' || !dotted.contains(word)) {
            ++i_;
            return push(Kind::Punct, QStringLiteral("."));
        }
        i_ = j + 1;
        // FoxPro's logical true and false become the numbers SQLite compares with.
        if (word == u"T" || word == u"Y") return push(Kind::Number, QStringLiteral("1"));
        if (word == u"F" || word == u"N") return push(Kind::Number, QStringLiteral("0"));
        // NULL is given the Number kind so that the rewriter treats it as a value operand.
        if (word == u"NULL") return push(Kind::Number, word);
        // The spaces keep the operator from gluing to its neighbours: a.AND.b becomes a AND b.
        push(Kind::Word, u' ' + word + u' ');
    }

    void takeNumber() {
        const int start = i_;
        while (i_ < n_ && (peek().isDigit() || (peek() == u'.' && !peek(1).isLetter()))) ++i_;
        if (peek() == u'e' || peek() == u'E') {
            ++i_;
            if (peek() == u'+' || peek() == u'-') ++i_;
            while (i_ < n_ && peek().isDigit()) ++i_;
        }
        push(Kind::Number, from(start));
    }

    void takeNamedParam() {
        const int start = i_++;
        while (i_ < n_ && isWordChar(peek())) ++i_;
        push(Kind::Param, from(start));
    }

    void takeWord() {
        const int start = i_;
        while (i_ < n_ && isWordChar(peek())) ++i_;
        push(Kind::Word, from(start));
    }

    void takePunct() {
        static const QStringList twoChar = {QStringLiteral("=="), QStringLiteral("!="), QStringLiteral("<>"),
                                            QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("||"),
                                            QStringLiteral("**")};
        const QString two = s_.mid(i_, 2);
        // Listed two-character operators are kept whole, so <= is one token while =< is two.
        const QString token = twoChar.contains(two) ? two : QString(peek());
        i_ += int(token.size());
        push(Kind::Punct, token);
    }

    const QString& s_;
    const int n_;
    int i_ = 0;
    std::vector<Token> tokens_;
};


}  // namespace

std::vector<Token> tokenize(const QString& statement) { return Lexer(statement).tokens(); }

namespace {
// Spaces and comments are kept for joining but skipped by next and prev.
bool isSignificant(const Token& t) { return t.kind != Kind::Space && t.kind != Kind::Comment; }
}  // namespace

// Returns -1 when no significant token follows; next(-1) gives the first one.
int TokenList::next(int i) const {
    for (++i; i < size(); ++i)
        if (isSignificant(t_[size_t(i)])) return i;
    return -1;
}

int TokenList::prev(int i) const {
    for (--i; i >= 0; --i)
        if (isSignificant(t_[size_t(i)])) return i;
    return -1;
}

bool TokenList::is(int i, const char* text) const {
    // Case-insensitive and of any kind; an out-of-range index, -1 included, is false, so callers
    // can pass the results of next and prev unchecked.
    return i >= 0 && i < size() && t_[size_t(i)].text.compare(QLatin1String(text), Qt::CaseInsensitive) == 0;
}

bool TokenList::isPunct(int i, const char* text) const {
    // Exact text and Punct kind only, so a string or comment holding "(" never counts.
    return i >= 0 && i < size() && t_[size_t(i)].kind == Kind::Punct && t_[size_t(i)].text == QLatin1String(text);
}

int TokenList::matchingClose(int open) const {
    int depth = 0;
    // Counting starts at open itself: in ( a ( b ) ) the outer ( matches the last ).
    for (int i = open; i < size(); ++i) {
        if (isPunct(i, "(")) ++depth;
        else if (isPunct(i, ")") && --depth == 0) return i;
    }
    unsupported(QStringLiteral("parênteses que não fecham"));
}

int TokenList::matchingOpen(int close) const {
    int depth = 0;
    // Mirrors matchingClose, counting from close back towards the start.
    for (int i = close; i >= 0; --i) {
        if (isPunct(i, ")")) ++depth;
        else if (isPunct(i, "(") && --depth == 0) return i;
    }
    unsupported(QStringLiteral("parênteses que não abrem"));
}

QString TokenList::text(int first, int last) const {
    QString out;
    // Raw tokens, so spaces and comments in the range are part of the text.
    for (int i = first; i <= last; ++i) out += t_[size_t(i)].text;
    return out;
}

void TokenList::replace(int first, int last, Token token) {
    // The first token takes the new one and the rest are blanked, so the list keeps its size and
    // later indices stay valid.
    for (int i = first + 1; i <= last; ++i) blank(i);
    t_[size_t(first)] = std::move(token);
}

}  // namespace kq::dbf::fox

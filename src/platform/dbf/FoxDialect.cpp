#include "dbf/FoxDialect.h"

#include "base/Error.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>
#include <vector>

namespace kq::dbf {

namespace {

enum class Kind { Space, Comment, String, Word, Number, Param, Punct };

struct Token {
    Kind kind;
    QString text;
};

[[noreturn]] void unsupported(const QString& what, const QString& statement) {
    throw Error(QStringLiteral("The DBF engine cannot run %1 in: %2").arg(what, statement.simplified().left(200)));
}

bool isWordStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

QString quoteString(const QString& inner) {
    QString s = inner;
    s.replace(u'\'', QStringLiteral("''"));
    return u'\'' + s + u'\'';
}

QString dateLiteral(const QString& body, const QString& statement) {
    // body is what stands between the braces.
    QString text = body.trimmed();
    if (text.isEmpty() || text == u"^" || text == u"/  /" || text == u"//") return QStringLiteral("NULL");
    if (text.startsWith(u'^')) text = text.mid(1).trimmed();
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
            if (ampm == u"PM" && hour < 12) hour += 12;
            if (ampm == u"AM" && hour == 12) hour = 0;
            timePart = QStringLiteral(" %1:%2:%3")
                           .arg(hour, 2, 10, QLatin1Char('0'))
                           .arg(m.captured(5))
                           .arg(m.captured(6).isEmpty() ? QStringLiteral("00") : m.captured(6));
        }
    } else if (const auto a = american.match(text); a.hasMatch()) {
        month = a.captured(1).toInt();
        day = a.captured(2).toInt();
        year = a.captured(3).toInt();
        if (year < 100) year += year < 50 ? 2000 : 1900;
    } else {
        unsupported(QStringLiteral("the date literal {%1}").arg(body), statement);
    }
    const QDate date(year, month, day);
    if (!date.isValid()) unsupported(QStringLiteral("the invalid date {%1}").arg(body), statement);
    return quoteString(date.toString(QStringLiteral("yyyy-MM-dd")) + timePart);
}

// Splits a statement into tokens. Each take*() reads one token that starts at the current position.
class Lexer {
public:
    explicit Lexer(const QString& statement) : s_(statement), n_(int(statement.size())) {}

    std::vector<Token> tokens() {
        while (i_ < n_) takeToken();
        return std::move(tokens_);
    }

private:
    QChar peek(int ahead = 0) const { return i_ + ahead < n_ ? s_.at(i_ + ahead) : QChar(); }
    void push(Kind kind, const QString& text) { tokens_.push_back({kind, text}); }
    QString from(int start) const { return s_.mid(start, i_ - start); }

    void takeToken() {
        const QChar c = peek();
        if (c.isSpace()) return takeSpace();
        if ((c == u'-' && peek(1) == u'-') || (c == u'&' && peek(1) == u'&')) return takeLineComment();
        if (c == u'&') unsupported(QStringLiteral("macro substitution (&)"), s_);
        if (c == u'/' && peek(1) == u'*') return takeBlockComment();
        if (c == u'\'') return takeQuotedString();
        // FoxPro takes "..." and [...] as strings, not as quoted names.
        if (c == u'"') return takeDelimitedString(u'"', QStringLiteral("an unterminated string"));
        if (c == u'[') return takeDelimitedString(u']', QStringLiteral("an unterminated [string]"));
        if (c == u'{') return takeDateLiteral();
        if (c == u'.' && peek(1).isLetter()) return takeDottedWord();
        if (c.isDigit() || (c == u'.' && peek(1).isDigit())) return takeNumber();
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
            if (peek(1) != u'\'') break;
            ++i_;  // a doubled quote stands for one
        }
        if (i_ >= n_) unsupported(QStringLiteral("an unterminated string"), s_);
        ++i_;
        push(Kind::String, from(start));
    }

    void takeDelimitedString(QChar close, const QString& unterminated) {
        const int end = s_.indexOf(close, i_ + 1);
        if (end < 0) unsupported(unterminated, s_);
        push(Kind::String, quoteString(s_.mid(i_ + 1, end - i_ - 1)));
        i_ = end + 1;
    }

    void takeDateLiteral() {
        const int end = s_.indexOf(u'}', i_ + 1);
        if (end < 0) unsupported(QStringLiteral("an unterminated date literal"), s_);
        push(Kind::Number, dateLiteral(s_.mid(i_ + 1, end - i_ - 1), s_));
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
        if (j >= n_ || s_.at(j) != u'.' || !dotted.contains(word)) {
            ++i_;
            return push(Kind::Punct, QStringLiteral("."));
        }
        i_ = j + 1;
        if (word == u"T" || word == u"Y") return push(Kind::Number, QStringLiteral("1"));
        if (word == u"F" || word == u"N") return push(Kind::Number, QStringLiteral("0"));
        if (word == u"NULL") return push(Kind::Number, word);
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
        const QString token = twoChar.contains(two) ? two : QString(peek());
        i_ += int(token.size());
        push(Kind::Punct, token);
    }

    const QString& s_;
    const int n_;
    int i_ = 0;
    std::vector<Token> tokens_;
};

std::vector<Token> tokenize(const QString& s) { return Lexer(s).tokens(); }

bool isSignificant(const Token& t) { return t.kind != Kind::Space && t.kind != Kind::Comment; }

class Rewriter {
public:
    Rewriter(std::vector<Token> tokens, const QString& statement) : t_(std::move(tokens)), statement_(statement) {}

    QString run() {
        checkCommand();
        quoteFileNames();
        stripDbfExtensions();
        renameFunctions();
        simpleOperators();
        containedIn();
        comparisons();
        top();
        QString out;
        for (const auto& tok : t_) out += tok.text;
        return out;
    }

private:
    int next(int i) const {
        for (++i; i < int(t_.size()); ++i)
            if (isSignificant(t_[i])) return i;
        return -1;
    }
    int prev(int i) const {
        for (--i; i >= 0; --i)
            if (isSignificant(t_[i])) return i;
        return -1;
    }
    bool is(int i, const char* text) const {
        return i >= 0 && i < int(t_.size()) && t_[i].text.compare(QLatin1String(text), Qt::CaseInsensitive) == 0;
    }
    bool isWord(int i) const { return i >= 0 && t_[i].kind == Kind::Word; }

    int matchingClose(int open) const {
        int depth = 0;
        for (int i = open; i < int(t_.size()); ++i) {
            if (t_[i].kind != Kind::Punct) continue;
            if (t_[i].text == u"(") ++depth;
            else if (t_[i].text == u")" && --depth == 0) return i;
        }
        unsupported(QStringLiteral("unbalanced parentheses"), statement_);
    }
    int matchingOpen(int close) const {
        int depth = 0;
        for (int i = close; i >= 0; --i) {
            if (t_[i].kind != Kind::Punct) continue;
            if (t_[i].text == u")") ++depth;
            else if (t_[i].text == u"(" && --depth == 0) return i;
        }
        unsupported(QStringLiteral("unbalanced parentheses"), statement_);
    }

    // The last token of the operand that starts at significant token i, or -1 when it is not a simple one.
    int operandEnd(int i) const {
        if (i < 0) return -1;
        if (t_[i].kind == Kind::Punct && (t_[i].text == u"-" || t_[i].text == u"+")) return operandEnd(next(i));
        if (t_[i].kind == Kind::Punct && t_[i].text == u"(") return matchingClose(i);
        if (t_[i].kind == Kind::String || t_[i].kind == Kind::Number || t_[i].kind == Kind::Param) return i;
        if (t_[i].kind != Kind::Word) return -1;
        static const QStringList keywords = {QStringLiteral("CASE"), QStringLiteral("NOT"), QStringLiteral("SELECT"),
                                             QStringLiteral("EXISTS"), QStringLiteral("ALL"), QStringLiteral("ANY")};
        if (keywords.contains(t_[i].text.toUpper())) return -1;
        int end = i;
        for (int j = next(end); j >= 0 && is(j, ".") && isWord(next(j)); j = next(end)) end = next(j);
        if (const int j = next(end); j >= 0 && is(j, "(")) end = matchingClose(j);
        return end;
    }
    // The first token of the operand that ends at significant token i, or -1.
    int operandStart(int i) const {
        if (i < 0) return -1;
        int start = i;
        if (is(i, ")")) {
            start = matchingOpen(i);
            const int before = prev(start);
            if (isWord(before)) start = before;
        } else if (!(t_[i].kind == Kind::String || t_[i].kind == Kind::Number || t_[i].kind == Kind::Param ||
                     t_[i].kind == Kind::Word)) {
            return -1;
        }
        for (int p = prev(start); p >= 0 && is(p, ".") && isWord(prev(p)); p = prev(start)) start = prev(p);
        return start;
    }

    void checkCommand() {
        const int first = next(-1);
        if (first < 0) return;
        static const QStringList commands = {
            QStringLiteral("SET"),    QStringLiteral("USE"),     QStringLiteral("PACK"),   QStringLiteral("ZAP"),
            QStringLiteral("REPLACE"), QStringLiteral("APPEND"),  QStringLiteral("INDEX"),  QStringLiteral("REINDEX"),
            QStringLiteral("CREATE"), QStringLiteral("ALTER"),   QStringLiteral("DROP"),   QStringLiteral("BROWSE"),
            QStringLiteral("ATTACH"), QStringLiteral("DETACH"),  QStringLiteral("PRAGMA"), QStringLiteral("VACUUM")};
        if (isWord(first) && commands.contains(t_[first].text.toUpper()))
            unsupported(QStringLiteral("the command %1").arg(t_[first].text.toUpper()), statement_);
        for (const auto& tok : t_)
            if (tok.kind == Kind::Punct && (tok.text == u"**" || tok.text == u"^"))
                unsupported(QStringLiteral("the power operator %1").arg(tok.text), statement_);
    }

    // A table named by its file with another extension ("FROM ITENS.ATU") becomes one quoted name.
    void quoteFileNames() {
        for (int i = 0; i < int(t_.size()); ++i) {
            if (!(is(i, "FROM") || is(i, "INTO") || is(i, "UPDATE") || is(i, "JOIN"))) continue;
            const int name = next(i);
            if (!isWord(name)) continue;
            const int dot = name + 1, ext = name + 2;
            if (ext >= int(t_.size()) || !is(dot, ".") || !isWord(ext) || is(ext, "dbf")) continue;
            t_[name].text = u'"' + t_[name].text + u'.' + t_[ext].text + u'"';
            t_[dot] = {Kind::Space, QString()};
            t_[ext] = {Kind::Space, QString()};
        }
    }

    void stripDbfExtensions() {
        for (int i = 0; i < int(t_.size()); ++i) {
            if (!isWord(i)) continue;
            const int dot = next(i);
            if (dot != i + 1 || !is(dot, ".")) continue;
            const int ext = next(dot);
            if (ext != dot + 1 || !is(ext, "dbf") || is(next(ext), "(")) continue;
            t_[dot].text.clear();
            t_[ext].text.clear();
            t_[dot].kind = t_[ext].kind = Kind::Space;
        }
    }

    void renameFunctions() {
        for (int i = 0; i < int(t_.size()); ++i) {
            if (!isWord(i) || !is(next(i), "(")) continue;
            const QString upper = t_[i].text.toUpper();
            if (upper == u"LEFT" || upper == u"RIGHT" || upper == u"ISNULL") {
                t_[i].text = QStringLiteral("FOX_") + upper;
            } else if (upper == u"RECNO") {
                recordNumber(i);
            } else if (upper == u"BETWEEN") {
                // Only the function form: the operator form has an operand before it.
                const int p = prev(i);
                const bool afterOperand = p >= 0 && (t_[p].kind == Kind::String || t_[p].kind == Kind::Number ||
                                                     t_[p].kind == Kind::Param || is(p, ")") ||
                                                     (isWord(p) && !isKeywordBeforeExpression(p)));
                if (!afterOperand) t_[i].text = QStringLiteral("FOX_BETWEEN");
            }
        }
    }
    // RECNO() is the row id of the table (the record number); RECNO('alias') that of the named table.
    void recordNumber(int i) {
        const int open = next(i);
        int arg = next(open);
        QString qualifier;
        if (arg >= 0 && t_[arg].kind == Kind::String) {
            qualifier = t_[arg].text.mid(1, t_[arg].text.size() - 2).trimmed();
            static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
            if (!plainName.match(qualifier).hasMatch()) unsupported(QStringLiteral("RECNO() with this alias"), statement_);
            t_[arg] = {Kind::Space, QString()};
            arg = next(arg);
        }
        if (!is(arg, ")")) unsupported(QStringLiteral("RECNO() with these arguments"), statement_);
        t_[i].text = qualifier.isEmpty() ? QStringLiteral("rowid") : qualifier + QStringLiteral(".rowid");
        t_[open] = {Kind::Space, QString()};
        t_[arg] = {Kind::Space, QString()};
    }

    bool isKeywordBeforeExpression(int i) const {
        static const QStringList words = {QStringLiteral("SELECT"), QStringLiteral("WHERE"), QStringLiteral("AND"),
                                          QStringLiteral("OR"),     QStringLiteral("NOT"),   QStringLiteral("WHEN"),
                                          QStringLiteral("THEN"),   QStringLiteral("ELSE"),  QStringLiteral("ON"),
                                          QStringLiteral("HAVING"), QStringLiteral("SET"),   QStringLiteral("BY"),
                                          QStringLiteral("DISTINCT"), QStringLiteral("RETURN")};
        return words.contains(t_[i].text.toUpper());
    }

    void simpleOperators() {
        for (int i = 0; i < int(t_.size()); ++i) {
            auto& tok = t_[i];
            if (tok.kind != Kind::Punct) continue;
            if (tok.text == u"#") tok.text = QStringLiteral("<>");
            else if (tok.text == u"!") tok.text = QStringLiteral(" NOT ");
            else if (tok.text == u"/") tok.text = QStringLiteral("* 1.0 /");
        }
    }

    void containedIn() {
        for (int i = 0; i < int(t_.size()); ++i) {
            if (t_[i].kind != Kind::Punct || t_[i].text != u"$") continue;
            const int leftEnd = prev(i), rightStart = next(i);
            const int leftStart = operandStart(leftEnd), rightEnd = operandEnd(rightStart);
            if (leftStart < 0 || rightEnd < 0) unsupported(QStringLiteral("this use of $"), statement_);
            QString left, right;
            for (int k = leftStart; k <= leftEnd; ++k) left += t_[k].text;
            for (int k = rightStart; k <= rightEnd; ++k) right += t_[k].text;
            for (int k = leftStart; k <= rightEnd; ++k) {
                t_[k].text.clear();
                t_[k].kind = Kind::Space;
            }
            t_[leftStart] = {Kind::Word, QStringLiteral("FOX_CONTAINS(%1, %2)").arg(left, right)};
        }
    }

    void comparisons() {
        for (int i = 0; i < int(t_.size()); ++i) {
            if (t_[i].kind != Kind::Punct) continue;
            const QString op = t_[i].text;
            QString collation;
            if (op == u"=" || op == u"<>" || op == u"!=") collation = QStringLiteral(" COLLATE FOXEQ");
            else if (op == u"==") {
                t_[i].text = QStringLiteral("=");
                collation = QStringLiteral(" COLLATE BINARY");
            } else continue;
            const int end = operandEnd(next(i));
            if (end < 0) continue;
            t_[end].text += collation;
        }
    }

    void top() {
        for (int i = 0; i < int(t_.size()); ++i) {
            if (!is(i, "TOP")) continue;
            int p = prev(i);
            if (is(p, "DISTINCT") || is(p, "ALL")) p = prev(p);
            if (!is(p, "SELECT")) continue;
            const int count = next(i);
            if (count < 0 || t_[count].kind != Kind::Number) unsupported(QStringLiteral("TOP without a number"), statement_);
            const QString n = t_[count].text;
            int after = next(count);
            if (is(after, "PERCENT")) unsupported(QStringLiteral("TOP ... PERCENT"), statement_);
            t_[i].text.clear();
            t_[count].text.clear();
            // The end of this SELECT: the parenthesis closing its level, a ";" or the end of the text.
            int depth = 0, k = i;
            for (; k < int(t_.size()); ++k) {
                if (t_[k].kind != Kind::Punct) continue;
                if (t_[k].text == u"(") ++depth;
                else if (t_[k].text == u")" && depth-- == 0) break;
                else if (t_[k].text == u";" && depth == 0) break;
            }
            const QString limit = QStringLiteral(" LIMIT ") + n + u' ';
            if (k >= int(t_.size())) t_.push_back({Kind::Space, limit});
            else t_.insert(t_.begin() + k, {Kind::Space, limit});
        }
    }

    std::vector<Token> t_;
    QString statement_;
};

}  // namespace

QString translateFoxSql(const QString& statement) {
    return Rewriter(tokenize(statement), statement).run();
}

}  // namespace kq::dbf

/*
 * Translates one FoxPro-dialect SQL statement into SQLite text by tokenizing it once, running a
 * fixed sequence of in-place passes over the token list, and joining the tokens back together.
 * Each pass edits token texts, blanks tokens or collapses a range into one token, and later passes
 * see what earlier ones left. Indices are raw positions in the list, while next and prev skip
 * spaces and comments, so most checks look only at significant neighbours. Anything the passes
 * cannot express goes to unsupported, which the header documents as throwing kq::Error.
 */
#include "dbf/FoxDialect.h"

#include "dbf/FoxArithmetic.h"
#include "dbf/FoxTokens.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <sqlite3.h>

namespace kq::dbf {

namespace {

using fox::Kind;
using fox::Token;
using fox::TokenList;

// Words after which a table name follows; INTO covers both INSERT INTO and FoxPro's SELECT ...
// INTO destinations.
bool isTableWord(const TokenList& t, int i) {
    return t.is(i, "FROM") || t.is(i, "JOIN") || t.is(i, "UPDATE") || t.is(i, "INTO");
}

// Holds one statement's tokens in t_; every pass in run rewrites t_ in place, so the order of the
// calls in run matters.
class Rewriter {
public:
    explicit Rewriter(TokenList tokens) : t_(std::move(tokens)) {}

    QString run(const FieldTypeLookup& fieldType) {
        checkCommand();
        refuseUnsupportedForms();
        quoteFileNames();
        stripDbfExtensions();
        quoteFieldsNamedByWords();
        renameFunctions();
        // Must precede comparisons: # only becomes <> here, and only then does comparisons give it
        // COLLATE FOXEQ.
        simpleOperators();
        fox::typeArithmetic(t_, fieldType);
        containedIn();
        comparisons();
        top();
        return t_.joined();
    }

private:
    int next(int i) const { return t_.next(i); }
    int prev(int i) const { return t_.prev(i); }
    bool is(int i, const char* text) const { return t_.is(i, text); }
    bool isWord(int i) const { return t_.isWord(i); }
    // Literals and parameters; Date tokens already hold quoted ISO text from the lexer.
    bool isValue(int i) const {
        const Kind k = t_[i].kind;
        return k == Kind::String || k == Kind::Number || k == Kind::Date || k == Kind::Param;
    }

    // The last token of the operand that starts at significant token i, or -1 when it is not a simple one.
    int operandEnd(int i) const {
        // A leading sign is skipped and the operand after it is measured, so in "= -T.VALOR" the
        // operand ends at VALOR.
        if (i < 0) return -1;
        if (t_.isPunct(i, "-") || t_.isPunct(i, "+")) return operandEnd(next(i));
        if (t_.isPunct(i, "(")) return t_.matchingClose(i);
        if (isValue(i)) return i;
        if (!isWord(i)) return -1;
        static const QStringList keywords = {QStringLiteral("CASE"), QStringLiteral("NOT"), QStringLiteral("SELECT"),
                                             QStringLiteral("EXISTS"), QStringLiteral("ALL"), QStringLiteral("ANY")};
        // These words begin expressions whose extent cannot be measured token by token, so the
        // caller gets -1 and leaves them alone.
        if (keywords.contains(t_[i].text.toUpper())) return -1;
        int end = i;
        // Walks alias.field chains: in A.B.C the end moves from A to B to C, and each step needs a
        // word right after the dot.
        for (int j = next(end); j >= 0 && is(j, ".") && isWord(next(j)); j = next(end)) end = next(j);
        // A following ( makes the operand a call, ending at the matching ), as in UPPER(T.NOME).
        if (const int j = next(end); j >= 0 && is(j, "(")) end = t_.matchingClose(j);
        return end;
    }
    // The first token of the operand that ends at significant token i, or -1.
    int operandStart(int i) const {
        if (i < 0) return -1;
        int start = i;
        // A closing ) reaches back to its (, and to a word just before it, so UPPER(x) is taken
        // whole.
        if (is(i, ")")) {
            start = t_.matchingOpen(i);
            const int before = prev(start);
            if (isWord(before)) start = before;
        } else if (!isValue(i) && !isWord(i)) {
            return -1;
        }
        // Mirrors operandEnd's qualifier walk backwards, so T.NOME starts at T.
        for (int p = prev(start); p >= 0 && is(p, ".") && isWord(prev(p)); p = prev(start)) start = prev(p);
        return start;
    }

    void checkCommand() {
        // First significant token; a blank or comment-only statement has none and passes.
        const int first = next(-1);
        if (first < 0) return;
        static const QStringList commands = {
            QStringLiteral("SET"),    QStringLiteral("USE"),     QStringLiteral("PACK"),   QStringLiteral("ZAP"),
            QStringLiteral("REPLACE"), QStringLiteral("APPEND"),  QStringLiteral("INDEX"),  QStringLiteral("REINDEX"),
            QStringLiteral("CREATE"), QStringLiteral("ALTER"),   QStringLiteral("DROP"),   QStringLiteral("BROWSE"),
            QStringLiteral("ATTACH"), QStringLiteral("DETACH"),  QStringLiteral("PRAGMA"), QStringLiteral("VACUUM")};
        if (isWord(first) && commands.contains(t_[first].text.toUpper()))
            t_.unsupported(QStringLiteral("o comando %1").arg(t_[first].text.toUpper()));
        // Every token is scanned, not only the first, so a power operator anywhere in the
        // statement is refused.
        for (int i = 0; i < t_.size(); ++i)
            if (t_.isPunct(i, "**") || t_.isPunct(i, "^"))
                t_.unsupported(QStringLiteral("o operador de potência %1").arg(t_[i].text));
    }

    // SELECT ... INTO CURSOR / TABLE / ARRAY / DBF (FoxPro's result destinations) and a table named by its
    // path ("C:\X\Y.DBF", 'x/y.dbf', C:\X\Y): the tables are the files of the connection's folder.
    void refuseUnsupportedForms() {
        for (int i = 0; i < t_.size(); ++i) {
            if (!isWord(i)) continue;
            if (is(i, "INTO")) {
                // Significant token after INTO; the destination words are matched
                // case-insensitively.
                const int what = next(i);
                for (const char* destination : {"CURSOR", "TABLE", "ARRAY", "DBF"})
                    if (is(what, destination)) t_.unsupported(QStringLiteral("INTO %1").arg(t_[what].text.toUpper()));
            }
            // INTO is a table word too, so INSERT INTO C:\X is checked as a path below.
            if (!isTableWord(t_, i)) continue;
            const int name = next(i);
            if (name < 0 || !namesAPath(name)) continue;
            // Grows over raw tokens up to the next space or comment, so the message quotes the
            // whole path: C, :, \, X joined back read C:\X.
            int end = name;
            while (end + 1 < t_.size() && t_[end + 1].kind != Kind::Space && t_[end + 1].kind != Kind::Comment) ++end;
            t_.unsupported(QStringLiteral("um caminho como nome de tabela (%1); use o nome da tabela da pasta")
                               .arg(t_.text(name, end)));
        }
    }

    // 'x/y.dbf', "C:\X\Y.DBF" or C:\X\Y as a table name.
    bool namesAPath(int name) const {
        const auto isSeparator = [](QChar c) { return c == u'/' || c == u'\\' || c == u':'; };
        // A string token's text includes its quotes; any separator anywhere in it counts.
        if (t_[name].kind == Kind::String) return std::any_of(t_[name].text.begin(), t_[name].text.end(), isSeparator);
        if (!isWord(name) || name + 1 >= t_.size()) return false;
        const Token& after = t_[name + 1];  // C:\X is a word, ":" and "\"; C:X a word and the parameter ":X"
        // Uses the raw next token, so only a separator touching the name counts; a Param ":X"
        // counts through its leading colon.
        return (after.kind == Kind::Punct || after.kind == Kind::Param) && isSeparator(after.text.at(0));
    }

    // A table named by its file with another extension ("FROM ITENS.ATU") becomes one quoted name.
    void quoteFileNames() {
        for (int i = 0; i < t_.size(); ++i) {
            if (!isTableWord(t_, i)) continue;
            const int name = next(i);
            if (!isWord(name)) continue;
            // Raw positions, so only the adjacent form ITENS.ATU matches; ITENS . ATU with spaces
            // does not.
            const int dot = name + 1, ext = name + 2;
            // A .dbf extension is left for stripDbfExtensions; is compares case-insensitively, so
            // .DBF is left too.
            if (ext >= t_.size() || !is(dot, ".") || !isWord(ext) || is(ext, "dbf")) continue;
            // FROM ITENS.ATU becomes FROM "ITENS.ATU", a quoted name that quoteIfSqlWord later
            // skips.
            t_[name].text = u'"' + t_[name].text + u'.' + t_[ext].text + u'"';
            t_.blank(dot);
            t_.blank(ext);
        }
    }

    void stripDbfExtensions() {
        for (int i = 0; i < t_.size(); ++i) {
            if (!isWord(i)) continue;
            const int dot = next(i);
            // The dot must touch the word, and below the extension must touch the dot.
            if (dot != i + 1 || !is(dot, ".")) continue;
            const int ext = next(dot);
            // A dbf followed by ( is a call and stays; everywhere else, not only after FROM, the
            // .dbf is blanked.
            if (ext != dot + 1 || !is(ext, "dbf") || is(next(ext), "(")) continue;
            t_.blank(dot);
            t_.blank(ext);
        }
    }

    static bool isSqlWord(const QString& word) {
        const QByteArray utf8 = word.toUtf8();
        // sqlite3_keyword_check reports nonzero for SQLite's own keywords, ORDER and GROUP
        // included.
        return sqlite3_keyword_check(utf8.constData(), int(utf8.size())) != 0;
    }
    void quoteIfSqlWord(int i) {
        // Already-quoted names, such as those quoteFileNames builds, are not quoted twice.
        if (isWord(i) && !t_[i].text.startsWith(u'"') && isSqlWord(t_[i].text)) t_[i].text = u'"' + t_[i].text + u'"';
    }

    // A field named by an SQL word (ORDER, GROUP, TO, SELECT ...) after "alias.", in the SET list of an
    // UPDATE and in the field list of an INSERT goes to SQLite quoted.
    void quoteFieldsNamedByWords() {
        for (int i = 0; i < t_.size(); ++i) {
            // The dot must touch a word on each side, so C.ORDER becomes C."ORDER".
            if (is(i, ".") && isWord(prev(i)) && prev(i) == i - 1 && next(i) == i + 1) quoteIfSqlWord(i + 1);
            // prev(i) >= 0 requires something before SET, as in UPDATE t SET.
            if (is(i, "SET") && prev(i) >= 0) quoteSetTargets(i);
            // INSERT INTO t (a, ORDER): each token right after the ( or a comma of the column list
            // is checked.
            if (is(i, "INTO") && isWord(next(i)) && is(next(next(i)), "(")) {
                const int open = next(next(i));
                const int close = t_.matchingClose(open);
                for (int k = next(open); k >= 0 && k < close; k = next(k))
                    if (is(prev(k), "(") || is(prev(k), ",")) quoteIfSqlWord(k);
            }
        }
    }
    // UPDATE t SET a = ..., b = ...: each name before an "=" at the SET list's own level.
    void quoteSetTargets(int set) {
        // depth counts parentheses opened since SET, so names inside subqueries and calls are not
        // targets.
        int depth = 0;
        bool expectName = true;
        for (int k = next(set); k >= 0; k = next(k)) {
            if (is(k, "(")) ++depth;
            else if (is(k, ")")) --depth;
            // The list ends at a top-level WHERE or FROM, or at a ) that closes a level opened
            // before SET.
            if (depth < 0 || (depth == 0 && (is(k, "WHERE") || is(k, "FROM")))) return;
            if (depth != 0) continue;
            // expectName is true at the start and just after a top-level comma; SET ORDER = 1, TO
            // = 2 quotes both ORDER and TO.
            if (expectName && is(next(k), "=")) quoteIfSqlWord(k);
            expectName = is(k, ",");
        }
    }

    void renameFunctions() {
        for (int i = 0; i < t_.size(); ++i) {
            if (!isWord(i) || !is(next(i), "(")) continue;
            const QString upper = t_[i].text.toUpper();
            // LEFT, RIGHT and ISNULL are SQLite keywords, so their calls take the FOX_ names the
            // engine registers.
            if (upper == u"LEFT" || upper == u"RIGHT" || upper == u"ISNULL") {
                t_[i].text = QStringLiteral("FOX_") + upper;
            } else if (upper == u"RECNO") {
                recordNumber(i);
            } else if (upper == u"BETWEEN") {
                // Only the function form: the operator form has an operand before it.
                const int p = prev(i);
                // WHERE BETWEEN(x, 1, 2) has the keyword WHERE before it and is renamed; WHERE n
                // BETWEEN (1) AND 2 has the operand n and is kept.
                const bool afterOperand =
                    p >= 0 && (isValue(p) || is(p, ")") || (isWord(p) && !isKeywordBeforeExpression(p)));
                if (!afterOperand) t_[i].text = QStringLiteral("FOX_BETWEEN");
            }
        }
    }
    // RECNO() is the row id of the table (the record number); RECNO('alias') that of the named table.
    void recordNumber(int i) {
        const int open = next(i);
        int arg = next(open);
        QString qualifier;
        // A string argument names the alias; its text includes the quotes, which mid strips.
        if (arg >= 0 && t_[arg].kind == Kind::String) {
            qualifier = t_[arg].text.mid(1, t_[arg].text.size() - 2).trimmed();
            // The alias is spliced unquoted into alias.rowid, so it must be a plain identifier.
            static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
            if (!plainName.match(qualifier).hasMatch()) t_.unsupported(QStringLiteral("RECNO() com este alias"));
            t_.blank(arg);
            arg = next(arg);
        }
        if (!is(arg, ")")) t_.unsupported(QStringLiteral("RECNO() com estes argumentos"));
        // RECNO() becomes rowid and RECNO('c') becomes c.rowid; the parentheses and the argument
        // are blanked, leaving one token.
        t_[i].text = qualifier.isEmpty() ? QStringLiteral("rowid") : qualifier + QStringLiteral(".rowid");
        t_.blank(open);
        t_.blank(arg);
    }

    // Words after which an expression begins, so a word that follows them is not an operand.
    bool isKeywordBeforeExpression(int i) const {
        static const QStringList words = {QStringLiteral("SELECT"), QStringLiteral("WHERE"), QStringLiteral("AND"),
                                          QStringLiteral("OR"),     QStringLiteral("NOT"),   QStringLiteral("WHEN"),
                                          QStringLiteral("THEN"),   QStringLiteral("ELSE"),  QStringLiteral("ON"),
                                          QStringLiteral("HAVING"), QStringLiteral("SET"),   QStringLiteral("BY"),
                                          QStringLiteral("DISTINCT"), QStringLiteral("RETURN")};
        return words.contains(t_[i].text.toUpper());
    }

    void simpleOperators() {
        for (int i = 0; i < t_.size(); ++i) {
            auto& tok = t_[i];
            if (tok.kind != Kind::Punct) continue;
            // Only Punct tokens change, so text inside strings and comments is never touched; !=
            // is its own token and is not split by the ! case.
            if (tok.text == u"#") tok.text = QStringLiteral("<>");
            else if (tok.text == u"!") tok.text = QStringLiteral(" NOT ");
            else if (tok.text == u"/") tok.text = QStringLiteral("* 1.0 /");
        }
    }

    void containedIn() {
        for (int i = 0; i < t_.size(); ++i) {
            if (!t_.isPunct(i, "$")) continue;
            // Both operands are measured from the significant neighbours of $.
            const int leftEnd = prev(i), rightStart = next(i);
            const int leftStart = operandStart(leftEnd), rightEnd = operandEnd(rightStart);
            if (leftStart < 0 || rightEnd < 0) t_.unsupported(QStringLiteral("este uso de $"));
            const QString call = QStringLiteral("FOX_CONTAINS(%1, %2)")
                                     .arg(t_.text(leftStart, leftEnd), t_.text(rightStart, rightEnd));
            // The whole range collapses into its first token and the rest is blanked, so no index
            // after it shifts.
            t_.replace(leftStart, rightEnd, {Kind::Word, call});
        }
    }

    void comparisons() {
        for (int i = 0; i < t_.size(); ++i) {
            if (t_[i].kind != Kind::Punct) continue;
            const QString op = t_[i].text;
            QString collation;
            // Only equality tests get a collation; <, >, <= and >= keep the default one.
            if (op == u"=" || op == u"<>" || op == u"!=") collation = QStringLiteral(" COLLATE FOXEQ");
            else if (op == u"==") {
                t_[i].text = QStringLiteral("=");
                collation = QStringLiteral(" COLLATE BINARY");
            } else continue;
            // The collation goes after the right operand's last token: NOME = 'ANA' becomes NOME =
            // 'ANA' COLLATE FOXEQ.
            const int end = operandEnd(next(i));
            // Operands that cannot be measured, such as CASE, NOT or a subquery, are compared
            // without the collation.
            if (end < 0) continue;
            t_[end].text += collation;
        }
    }

    void top() {
        for (int i = 0; i < t_.size(); ++i) {
            if (!is(i, "TOP")) continue;
            int p = prev(i);
            // Also accepts SELECT DISTINCT TOP n and SELECT ALL TOP n.
            if (is(p, "DISTINCT") || is(p, "ALL")) p = prev(p);
            if (!is(p, "SELECT")) continue;
            const int count = next(i);
            // n must be a Number token; an expression or a parameter is refused.
            if (count < 0 || t_[count].kind != Kind::Number) t_.unsupported(QStringLiteral("TOP sem um número"));
            const QString n = t_[count].text;
            if (is(next(count), "PERCENT")) t_.unsupported(QStringLiteral("TOP ... PERCENT"));
            t_[i].text.clear();
            t_[count].text.clear();
            // The end of this SELECT: the parenthesis closing its level, a ";" or the end of the text.
            int depth = 0, k = i;
            // Scans from TOP; a ) met at depth 0 closes the enclosing subquery, so in (SELECT TOP
            // 3 a FROM t) x the LIMIT lands before that ).
            for (; k < t_.size(); ++k) {
                if (t_[k].kind != Kind::Punct) continue;
                if (t_[k].text == u"(") ++depth;
                else if (t_[k].text == u")" && depth-- == 0) break;
                else if (t_[k].text == u";" && depth == 0) break;
            }
            // The surrounding blanks keep LIMIT apart from the tokens on either side.
            const QString limit = QStringLiteral(" LIMIT ") + n + u' ';
            if (k >= t_.size()) t_.append({Kind::Space, limit});
            else t_.insert(k, {Kind::Space, limit});
        }
    }

    // The statement's tokens, edited in place by every pass.
    TokenList t_;
};

}  // namespace

// Lexer errors end the call before any pass runs.
QString translateFoxSql(const QString& statement, const FieldTypeLookup& fieldType) {
    return Rewriter(TokenList(fox::tokenize(statement))).run(fieldType);
}

}  // namespace kq::dbf

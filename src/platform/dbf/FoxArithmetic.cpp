/*
 * Rewrites + and - in a token list into typed calls, working on the tokens in place. At
 * construction Typer collects the tables named after FROM, JOIN, UPDATE and INTO; run() then finds
 * every binary + or -, orders them deepest parenthesis first, and rewrites the chain each
 * still-binary operator starts. Operand bounds are found by walking forward and backward over
 * primaries, unary signs and the tighter operators, and operand types come from literal kinds, the
 * fixed result types of known functions, and field types through the collected tables. Each
 * rewritten chain becomes a single Word token carrying its result type, so an enclosing chain
 * rewritten later reads that type directly.
 */
#include "dbf/FoxArithmetic.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace kq::dbf::fox {

namespace {

// Words that end or join expressions, never an operand.
bool isBoundaryWord(const QString& word) {
    // Matching ignores case through toUpper below; a + or - right after one of these words is read
    // as a sign, and none of them is taken as a table alias or as a function name before "(" when
    // walking backward.
    static const QSet<QString> words = {
        QStringLiteral("SELECT"), QStringLiteral("FROM"),    QStringLiteral("WHERE"),  QStringLiteral("AND"),
        QStringLiteral("OR"),     QStringLiteral("NOT"),     QStringLiteral("WHEN"),   QStringLiteral("THEN"),
        QStringLiteral("ELSE"),   QStringLiteral("END"),     QStringLiteral("CASE"),   QStringLiteral("ON"),
        QStringLiteral("HAVING"), QStringLiteral("SET"),     QStringLiteral("BY"),     QStringLiteral("DISTINCT"),
        QStringLiteral("IN"),     QStringLiteral("LIKE"),    QStringLiteral("GLOB"),   QStringLiteral("BETWEEN"),
        QStringLiteral("IS"),     QStringLiteral("AS"),      QStringLiteral("VALUES"), QStringLiteral("ALL"),
        QStringLiteral("ANY"),    QStringLiteral("EXISTS"),  QStringLiteral("ESCAPE"), QStringLiteral("LIMIT"),
        QStringLiteral("OFFSET"), QStringLiteral("GROUP"),   QStringLiteral("ORDER"),  QStringLiteral("UNION"),
        QStringLiteral("EXCEPT"), QStringLiteral("INTERSECT"), QStringLiteral("JOIN"), QStringLiteral("INNER"),
        QStringLiteral("LEFT"),   QStringLiteral("RIGHT"),   QStringLiteral("OUTER"),  QStringLiteral("CROSS"),
        QStringLiteral("NATURAL"), QStringLiteral("USING"),  QStringLiteral("ASC"),    QStringLiteral("DESC"),
        QStringLiteral("COLLATE"), QStringLiteral("INTO"),   QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
        QStringLiteral("INSERT"), QStringLiteral("REGEXP"),  QStringLiteral("MATCH"),  QStringLiteral("ISNULL"),
        QStringLiteral("NOTNULL"), QStringLiteral("RETURN"), QStringLiteral("TOP"),    QStringLiteral("NULLS"),
        QStringLiteral("OVER"),   QStringLiteral("FILTER"),  QStringLiteral("WINDOW")};
    return words.contains(word.toUpper());
}

// The FoxPro type of what a function answers, where it is always the same.
char functionType(const QString& name) {
    // Built once on first use; a name not listed here, such as a user function, answers 'X' and
    // leaves its type to the value at run time.
    static const QHash<QString, char> types = [] {
        QHash<QString, char> t;
        for (const char* f : {"ALLTRIM", "TRIM", "RTRIM", "LTRIM", "UPPER", "LOWER", "FOX_LEFT", "FOX_RIGHT", "SUBSTR",
                              "PADL", "PADR", "PADC", "STR", "STRTRAN", "REPLICATE", "SPACE", "DTOC", "DTOS", "CHR",
                              "CHRTRAN", "PROPER", "STUFF", "TRANSFORM", "CMONTH", "CDOW", "TTOC", "REPLACE"})
            t.insert(QString::fromLatin1(f), 'C');
        for (const char* f : {"LEN", "VAL", "AT", "RAT", "OCCURS", "ASC", "INT", "YEAR", "MONTH", "DAY", "DOW",
                              "HOUR", "MINUTE", "SEC", "ROUND", "ABS", "COUNT", "SUM", "AVG", "TOTAL", "MOD", "LENGTH",
                              "INSTR"})
            t.insert(QString::fromLatin1(f), 'N');
        for (const char* f : {"DATE", "CTOD", "GOMONTH", "TTOD"}) t.insert(QString::fromLatin1(f), 'D');
        for (const char* f : {"CTOT", "DATETIME"}) t.insert(QString::fromLatin1(f), 'T');
        return t;
    }();
    return types.value(name.toUpper(), 'X');
}

// The FoxPro type class of a field type letter.
char typeClass(char fieldType) {
    // Several storage letters fold into one class, so a memo joins like text and every numeric
    // storage adds like a number; an unknown letter gives 'X'.
    switch (fieldType) {
    case 'C': case 'V': case 'M': return 'C';
    case 'N': case 'F': case 'I': case 'B': case 'Y': return 'N';
    case 'D': return 'D';
    case 'T': return 'T';
    case 'L': return 'L';
    default: return 'X';
    }
}

QString unquoted(const QString& name) {
    // Only a name wrapped in double quotes at both ends loses them; a lone quote character (size
    // 1) is kept as it is.
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"')) return name.mid(1, name.size() - 2);
    return name;
}

// The alias stays empty when the statement gives none after the table name.
struct TableRef {
    QString name;
    QString alias;
};

class Typer {
public:
    // Tables are collected before any rewrite, while the table list still stands in its original
    // tokens.
    Typer(TokenList& t, const FieldTypeLookup& fieldType) : t_(t), fieldType_(fieldType) { collectTables(); }

    // Each operator is recorded with the negated depth so sorting puts the deepest first and, at
    // equal depth, the leftmost first: in "(a + (b - c)) + d" the - is rewritten, then the inner
    // +, then the outer +. Each is rechecked before rewriting, since an earlier chain may already
    // have folded it in: in "a + b - c" the + rewrites the whole chain and the - is then no longer
    // binary.
    void run() {
        std::vector<std::pair<int, int>> operators;  // (depth, index)
        int depth = 0;
        for (int i = 0; i < t_.size(); ++i) {
            if (t_.isPunct(i, "(")) ++depth;
            else if (t_.isPunct(i, ")")) --depth;
            else if (isBinaryAdditive(i)) operators.emplace_back(-depth, i);
        }
        std::sort(operators.begin(), operators.end());
        for (const auto& [negDepth, i] : operators)
            if (isBinaryAdditive(i)) rewriteChain(i);
    }

private:
    // A + or - is either binary or a sign; which one depends on the token before it, see
    // endsOperand.
    bool isAdditive(int i) const { return t_.isPunct(i, "+") || t_.isPunct(i, "-"); }
    bool isMultiplicative(int i) const {
        // || counts among the tighter operators here, so "a || b + c" adds c to the joined text;
        // division stands as the single token "* 1.0 /".
        return t_.isPunct(i, "*") || t_.isPunct(i, "%") || t_.isPunct(i, "||") || t_.isPunct(i, "* 1.0 /");
    }
    bool isOperandWord(int i) const { return t_.isWord(i) && !isBoundaryWord(t_[i].text); }
    bool isValue(int i) const {
        if (i < 0) return false;
        const Kind k = t_[i].kind;
        return k == Kind::String || k == Kind::Number || k == Kind::Date || k == Kind::Param;
    }
    // Whether an operand ends at significant token i (so that a + or - after it is binary).
    bool endsOperand(int i) const {
        // END closes a CASE expression, so a sign after it is binary.
        return isValue(i) || t_.isPunct(i, ")") || isOperandWord(i) || t_.is(i, "END");
    }
    // In "x - -1" the first - follows the operand x and is binary; the second follows a - and is a
    // sign.
    bool isBinaryAdditive(int i) const { return isAdditive(i) && endsOperand(t_.prev(i)); }

    // Forward: the last token of the primary starting at i, -1 when none starts there.
    int primaryEnd(int i) const {
        if (i < 0) return -1;
        if (t_.isPunct(i, "(")) return t_.matchingClose(i);
        if (isValue(i)) return i;
        if (t_.is(i, "CASE")) return caseEnd(i);
        // A word directly before "(" is a call and spans to the matching close, checked before the
        // boundary-word test.
        if (t_.isWord(i) && t_.isPunct(t_.next(i), "(")) return t_.matchingClose(t_.next(i));
        if (!isOperandWord(i)) return -1;
        int end = i;
        while (t_.is(t_.next(end), ".") && t_.isWord(t_.next(t_.next(end)))) end = t_.next(t_.next(end));
        // Dotted names such as "t.field" are followed through each dot; a "(" after the last part
        // makes it a call ending at its matching close.
        if (t_.isPunct(t_.next(end), "(")) end = t_.matchingClose(t_.next(end));
        return end;
    }
    // Backward: the first token of the primary ending at i, -1 when none ends there.
    int primaryStart(int i) const {
        if (i < 0) return -1;
        int start = i;
        if (t_.isPunct(i, ")")) {
            start = t_.matchingOpen(i);
            // A non-boundary word just before the opening parenthesis is a function name and
            // belongs to the primary; after "IN (" the primary starts at the parenthesis.
            if (t_.isWord(t_.prev(start)) && !isBoundaryWord(t_[t_.prev(start)].text)) start = t_.prev(start);
        } else if (t_.is(i, "END")) {
            return caseStart(i);
        } else if (!isValue(i) && !isOperandWord(i)) {
            return -1;
        }
        while (t_.is(t_.prev(start), ".") && t_.isWord(t_.prev(t_.prev(start)))) start = t_.prev(t_.prev(start));
        return start;
    }
    // Starting on CASE makes the depth 1 at once, and nested CASE ... END pairs raise and lower
    // it, so only the matching END returns; an unbalanced list gives -1.
    int caseEnd(int i) const {
        int depth = 0;
        for (int k = i; k >= 0; k = t_.next(k)) {
            if (t_.is(k, "CASE")) ++depth;
            else if (t_.is(k, "END") && --depth == 0) return k;
        }
        return -1;
    }
    // The mirror of caseEnd, walking back from END to its matching CASE.
    int caseStart(int i) const {
        int depth = 0;
        for (int k = i; k >= 0; k = t_.prev(k)) {
            if (t_.is(k, "END")) ++depth;
            else if (t_.is(k, "CASE") && --depth == 0) return k;
        }
        return -1;
    }

    // A term: unary signs, then primaries joined by * / % ||.
    int termEnd(int i) const {
        while (isAdditive(i)) i = t_.next(i);
        // Leading signs are skipped, and each operand after * / % || may carry its own signs, as
        // in "a * -b"; if any primary cannot be found the whole term ends at -1.
        int end = primaryEnd(i);
        while (end >= 0 && isMultiplicative(t_.next(end))) {
            int k = t_.next(t_.next(end));
            while (isAdditive(k)) k = t_.next(k);
            end = primaryEnd(k);
        }
        return end;
    }
    // Walks left over primaries joined by the tighter operators; a + or - before the term joins it
    // as a sign only when the token before that does not end an operand, so in "x - y * z" the
    // term starts at y.
    int termStart(int i) const {
        int start = primaryStart(i);
        while (start >= 0) {
            const int p = t_.prev(start);
            if (isAdditive(p) && !endsOperand(t_.prev(p))) start = p;  // a sign
            else if (isMultiplicative(p)) start = primaryStart(t_.prev(p));
            else break;
        }
        return start;
    }

    // Only operators outside parentheses count: a top-level || makes the term text even beside *,
    // and any other top-level tighter operator or a leading sign makes it a number, so "-a" is 'N'
    // whatever a is.
    char termType(int first, int last) const {
        bool joined = false, multiplied = false, signed_ = false;
        int depth = 0;
        for (int k = first; k <= last; ++k) {
            if (t_.isPunct(k, "(")) ++depth;
            else if (t_.isPunct(k, ")")) --depth;
            else if (depth == 0 && t_.isPunct(k, "||")) joined = true;
            else if (depth == 0 && isMultiplicative(k)) multiplied = true;
            else if (depth == 0 && k == first && isAdditive(k)) signed_ = true;
        }
        if (joined) return 'C';
        if (multiplied || signed_) return 'N';
        return primaryType(first, last);
    }
    char primaryType(int first, int last) const {
        const Token& tok = t_[first];
        switch (tok.kind) {
        case Kind::String: return 'C';
        // A Number token reading NULL is typed 'X', leaving the run-time functions to see the
        // NULL.
        case Kind::Number: return tok.text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 ? 'X' : 'N';
        // A date literal longer than 12 characters carries a time and is typed 'T'.
        case Kind::Date: return tok.text.size() > 12 ? 'T' : 'D';
        case Kind::Param: return 'X';
        default: break;
        }
        // A token that already carries a type, such as the replacement token of an inner chain,
        // keeps it.
        if (tok.type) return tok.type;
        if (t_.isPunct(first, "(")) {
            const int inner = t_.next(first);
            // A parenthesis inherits its content's type only when it holds exactly one term; after
            // "(a + b)" is rewritten it holds one typed token and passes that type on, otherwise
            // 'X'.
            return termEnd(inner) == t_.prev(last) ? termType(inner, t_.prev(last)) : 'X';
        }
        if (!t_.isWord(first) || t_.is(first, "CASE")) return 'X';
        // A word whose primary ends in ")" is a call, typed by the function's name alone.
        if (t_.isPunct(last, ")")) return functionType(tok.text);
        return fieldClass(first, last);
    }

    // The type of the field named by "name" or "qualifier.name" (tokens first..last).
    char fieldClass(int first, int last) const {
        // Every collected table that matches the qualifier (all of them when the name is
        // unqualified) is asked; tables without the field answer 'X' and are skipped, and two
        // tables giving different classes make the field ambiguous, so CODE as N in one table and
        // C in another is 'X'.
        if (!fieldType_) return 'X';
        const QString field = unquoted(t_[last].text);
        const QString qualifier = first == last ? QString() : unquoted(t_[first].text);
        char found = 0;
        for (const auto& table : tables_) {
            if (!qualifier.isEmpty() && qualifier.compare(table.alias, Qt::CaseInsensitive) != 0 &&
                qualifier.compare(table.name, Qt::CaseInsensitive) != 0)
                continue;
            const char type = typeClass(fieldType_(table.name, field));
            if (type == 'X') continue;
            if (found && found != type) return 'X';
            found = type;
        }
        return found ? found : 'X';
    }

    // After FROM the comma-separated list is followed; after JOIN, UPDATE or INTO only the first
    // name is taken. An alias, with or without AS, must be an operand word, so in "FROM t WHERE" t
    // gets none.
    void collectTables() {
        for (int i = 0; i < t_.size(); ++i) {
            if (!(t_.is(i, "FROM") || t_.is(i, "JOIN") || t_.is(i, "UPDATE") || t_.is(i, "INTO"))) continue;
            for (int name = t_.next(i); t_.isWord(name); name = t_.next(name)) {
                TableRef ref{unquoted(t_[name].text), QString()};
                int k = t_.next(name);
                if (t_.is(k, "AS")) k = t_.next(k);
                if (isOperandWord(k)) {
                    ref.alias = unquoted(t_[k].text);
                    k = t_.next(k);
                }
                tables_.push_back(ref);
                if (!t_.is(i, "FROM") || !t_.isPunct(k, ",")) break;
                // The loop step moves from the comma to the next table name.
                name = k;
            }
        }
    }

    // Rewrites the chain of + and - that the operator at i is the first of.
    void rewriteChain(int op) {
        // The left operand is found backward from the operator, then each following + or - folds
        // the next term into a nested call, left to right: with numeric fields a, b, c, "a + b -
        // c" becomes FOX_SUB(FOX_ADD(a, b, 'NN'), c, 'NN').
        const int leftEnd = t_.prev(op);
        const int start = termStart(leftEnd);
        if (start < 0) return;
        QString expression = t_.text(start, leftEnd).trimmed();
        char type = termType(start, leftEnd);
        int end = leftEnd;
        // The next operator is the token after the last right term; the chain ends at the first
        // token that is neither + nor -.
        for (int i = op; isAdditive(i); i = t_.next(end)) {
            const int rightStart = t_.next(i), rightEnd = termEnd(rightStart);
            if (rightEnd < 0) break;
            const char rightType = termType(rightStart, rightEnd);
            const bool add = t_.isPunct(i, "+");
            expression = QStringLiteral("%1(%2, %3, '%4%5')")
                             .arg(add ? QStringLiteral("FOX_ADD") : QStringLiteral("FOX_SUB"), expression,
                                  t_.text(rightStart, rightEnd).trimmed(), QChar::fromLatin1(type),
                                  QChar::fromLatin1(rightType));
            // The running type follows the accumulated result: a D field minus a number gives 'D',
            // and that value minus another D field gives 'N'.
            type = resultType(add, type, rightType);
            end = rightEnd;
        }
        // When not even one right term was found, the tokens are left as they were.
        if (end == leftEnd) return;
        t_.replace(start, end, {Kind::Word, expression, type});
    }

    // Mirrors the pairs FOX_ADD and FOX_SUB accept: a number plus a date only for +, a date minus
    // a date of the same class is a number; any other pair, including one with 'X', answers 'X'
    // and leaves the result to the values.
    static char resultType(bool add, char left, char right) {
        if (left == 'C' && right == 'C') return 'C';
        if (left == 'N' && right == 'N') return 'N';
        if ((left == 'D' || left == 'T') && right == 'N') return left;
        if (add && left == 'N' && (right == 'D' || right == 'T')) return right;
        if (!add && left == right && (left == 'D' || left == 'T')) return 'N';
        return 'X';
    }

    // Held by reference, so the Typer must not outlive the token list it rewrites.
    TokenList& t_;
    const FieldTypeLookup& fieldType_;
    std::vector<TableRef> tables_;
};

}  // namespace

// The temporary Typer collects the tables on construction and rewrites the tokens in place during
// run().
void typeArithmetic(TokenList& tokens, const FieldTypeLookup& fieldType) { Typer(tokens, fieldType).run(); }

}  // namespace kq::dbf::fox

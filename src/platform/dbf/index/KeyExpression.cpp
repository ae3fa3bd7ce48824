/*
 * Compiles an index expression text into a tree of KeyNode closures. tokenize cuts the text into
 * tokens closed by an End marker, and Parser descends over them by precedence: .OR. lowest, then
 * .AND., then .NOT. or !, then one comparison, then + and -, then primaries. Each rule builds its
 * node through makeOperator, makeFunction, makeField or makeConstant. KeyExpression rethrows any
 * KeyCompileError from either step as an Error naming the tag and text, and evaluate runs the root
 * node per record.
 */
#include "dbf/index/KeyExpression.h"

#include "base/Error.h"

namespace kq::dbf::index {
namespace {

enum class TokenKind { Name, Number, Text, Logical, Symbol, End };

struct Token {
    TokenKind kind = TokenKind::End;
    QString text;
};

// Splits an expression into names, numbers, quoted texts, .T./.F., dotted operators and symbols.
QList<Token> tokenize(const QString& source) {
    QList<Token> tokens;
    int i = 0;
    const int n = int(source.size());
    // at() answers a null QChar past the end, so looking one character ahead is allowed at the
    // last character.
    auto at = [&](int k) { return k < n ? source[k] : QChar(); };
    while (i < n) {
        const QChar c = source[i];
        if (c.isSpace()) { ++i; continue; }
        if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i;
            while (j < n && (source[j].isLetterOrNumber() || source[j] == QLatin1Char('_'))) ++j;
            // Names are upper-cased here, so fields, functions and aliases match in any case;
            // makeFunction compares against upper-case names.
            tokens.append({TokenKind::Name, source.mid(i, j - i).toUpper()});
            i = j;
        } else if (c.isDigit() || (c == QLatin1Char('.') && at(i + 1).isDigit())) {
            int j = i;
            while (j < n && (source[j].isDigit() || source[j] == QLatin1Char('.'))) ++j;
            tokens.append({TokenKind::Number, source.mid(i, j - i)});
            i = j;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            // A quoted text ends at the next matching delimiter and has no escape, so it cannot
            // contain its own delimiter.
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const int end = int(source.indexOf(close, i + 1));
            if (end < 0) throw KeyCompileError(QStringLiteral("texto sem fim"));
            tokens.append({TokenKind::Text, source.mid(i + 1, end - i - 1)});
            i = end + 1;
        } else if (c == QLatin1Char('.')) {
            const int end = int(source.indexOf(QLatin1Char('.'), i + 1));
            if (end < 0) throw KeyCompileError(QStringLiteral("operador incompleto"));
            // A dotted word runs to the next dot and is upper-cased, so ".and." becomes ".AND.";
            // anything other than .T. or .F. is kept as a symbol, and an unknown one is rejected
            // later by the parser.
            const QString word = source.mid(i, end - i + 1).toUpper();
            if (word == QLatin1String(".T.") || word == QLatin1String(".F."))
                tokens.append({TokenKind::Logical, word});
            else
                tokens.append({TokenKind::Symbol, word});
            i = end + 1;
        } else {
            static const QStringList pairs = {QStringLiteral("=="), QStringLiteral("<>"), QStringLiteral("!="),
                                              QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("->")};
            // Two-character operators are tried first, so "<=" is one symbol and not "<" followed
            // by "=".
            const QString two = source.mid(i, 2);
            const bool isPair = pairs.contains(two);
            tokens.append({TokenKind::Symbol, isPair ? two : QString(c)});
            i += isPair ? 2 : 1;
        }
    }
    // The End token lets peek() look at one token past the last real one without going out of
    // range.
    tokens.append({TokenKind::End, {}});
    return tokens;
}

// Recursive descent over the tokens; each rule answers a compiled node.
class Parser {
public:
    Parser(const QString& source, const TableStructure& structure)
        : tokens_(tokenize(source)), structure_(structure) {}

    KeyNode parse() {
        KeyNode node = orExpr();
        // Any token left after a whole expression, such as the second comparison in "A = B = C",
        // is reported as surplus.
        if (peek().kind != TokenKind::End) throw KeyCompileError(QStringLiteral("sobra \"%1\"").arg(peek().text));
        return node;
    }

private:
    const Token& peek() const { return tokens_[pos_]; }
    // The symbol is consumed only on an exact match; otherwise the position stays put so the
    // caller can try another.
    bool acceptSymbol(const QString& symbol) {
        if (peek().kind != TokenKind::Symbol || peek().text != symbol) return false;
        ++pos_;
        return true;
    }
    void expectSymbol(const QString& symbol) {
        if (!acceptSymbol(symbol)) throw KeyCompileError(QStringLiteral("falta \"%1\"").arg(symbol));
    }

    KeyNode orExpr() {
        KeyNode node = andExpr();
        while (acceptSymbol(QStringLiteral(".OR."))) node = makeOperator(QStringLiteral(".OR."), node, andExpr());
        return node;
    }
    KeyNode andExpr() {
        KeyNode node = notExpr();
        while (acceptSymbol(QStringLiteral(".AND.")))
            node = makeOperator(QStringLiteral(".AND."), node, notExpr());
        return node;
    }
    KeyNode notExpr() {
        if (acceptSymbol(QStringLiteral(".NOT.")) || acceptSymbol(QStringLiteral("!"))) return makeNot(notExpr());
        return comparison();
    }
    KeyNode comparison() {
        KeyNode left = additive();
        static const QStringList ops = {QStringLiteral("=="), QStringLiteral("="),  QStringLiteral("<>"),
                                        QStringLiteral("#"),  QStringLiteral("!="), QStringLiteral("<="),
                                        QStringLiteral(">="), QStringLiteral("<"),  QStringLiteral(">")};
        // Only one comparison is taken, since both sides are additive expressions; "#" and "!="
        // become "<>", so makeOperator sees a single spelling for inequality.
        for (const QString& op : ops) {
            if (acceptSymbol(op)) {
                const QString canonical = (op == QLatin1String("#") || op == QLatin1String("!=")) ? QStringLiteral("<>") : op;
                return makeOperator(canonical, left, additive());
            }
        }
        return left;
    }
    KeyNode additive() {
        KeyNode node = primary();
        for (;;) {
            // Left-associative: "A - B + C" builds (A - B) + C.
            if (acceptSymbol(QStringLiteral("+"))) node = makeOperator(QStringLiteral("+"), node, primary());
            else if (acceptSymbol(QStringLiteral("-"))) node = makeOperator(QStringLiteral("-"), node, primary());
            else return node;
        }
    }
    KeyNode primary() {
        const Token token = peek();
        // The token is consumed before the switch, so every branch continues after it.
        ++pos_;
        switch (token.kind) {
        case TokenKind::Number: {
            const int point = int(token.text.indexOf(QLatin1Char('.')));
            // Decimals are the digits after the point, so "12.50" gives 2; every numeric constant
            // gets width 10.
            const int decimals = point < 0 ? 0 : int(token.text.size()) - point - 1;
            return makeConstant(KeyValue::numeric(token.text.toDouble()), 10, decimals);
        }
        case TokenKind::Text: {
            const QByteArray bytes = token.text.toLatin1();
            // A text constant's width is its byte count in Latin-1.
            return makeConstant(KeyValue::character(bytes), int(bytes.size()));
        }
        case TokenKind::Logical:
            return makeConstant(KeyValue::logical(token.text == QLatin1String(".T.")), 1);
        case TokenKind::Name:
            return named(token.text);
        case TokenKind::Symbol:
            if (token.text == QLatin1String("(")) {
                KeyNode inner = orExpr();
                expectSymbol(QStringLiteral(")"));
                return inner;
            }
            if (token.text == QLatin1String("-")) {
                // Unary minus is compiled as 0 minus the operand.
                return makeOperator(QStringLiteral("-"), makeConstant(KeyValue::numeric(0), 10), primary());
            }
            break;
        case TokenKind::End:
            throw KeyCompileError(QStringLiteral("expressão incompleta"));
        }
        throw KeyCompileError(QStringLiteral("símbolo inesperado \"%1\"").arg(token.text));
    }
    // A function call, an aliased field (ALIAS->FIELD) or a field of the table.
    KeyNode named(const QString& name) {
        // A name directly followed by "(" is a function call; arguments are full expressions
        // separated by commas, and "()" gives an empty list, as DELETED() and RECNO() need.
        if (acceptSymbol(QStringLiteral("("))) {
            KeyNodes args;
            if (!acceptSymbol(QStringLiteral(")"))) {
                do args.append(orExpr());
                while (acceptSymbol(QStringLiteral(",")));
                expectSymbol(QStringLiteral(")"));
            }
            return makeFunction(name, args);
        }
        // The alias before "->" is not looked up: the field is resolved against this table's
        // structure.
        if (acceptSymbol(QStringLiteral("->"))) {
            const Token field = peek();
            if (field.kind != TokenKind::Name) throw KeyCompileError(QStringLiteral("falta o campo após \"->\""));
            ++pos_;
            return makeField(structure_, field.text);
        }
        return makeField(structure_, name);
    }

    QList<Token> tokens_;
    int pos_ = 0;
    const TableStructure& structure_;
};

}  // namespace

KeyExpression::KeyExpression(const QString& text, const TableStructure& structure, const QString& tagName)
    : text_(text.trimmed()) {
    try {
        // An empty text would reach the parser as a lone End token and be reported as incomplete;
        // here it gets its own reason.
        if (text_.isEmpty()) throw KeyCompileError(QStringLiteral("expressão vazia"));
        // Failures in tokenize and Parser are KeyCompileError; the catch below adds the tag name
        // and the trimmed text.
        root_ = Parser(text_, structure).parse();
    } catch (const KeyCompileError& e) {
        throw Error(QStringLiteral("A expressão da tag %1 não pode ser avaliada: \"%2\" (%3).")
                        .arg(tagName, text_, e.reason));
    }
}

KeyValue KeyExpression::evaluate(const RecordView& record) const {
    KeyValue value = root_.eval(&record);
    // Character results are fitted to the root's width, so every key of the tag has the same
    // length even when functions such as TRIM give shorter text.
    if (value.type == KeyType::Character) value.text = fitted(std::move(value.text), root_.width);
    return value;
}

}  // namespace kq::dbf::index

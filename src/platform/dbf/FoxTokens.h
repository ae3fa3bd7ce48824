#pragma once

#include <QString>
#include <vector>

// The tokens of a statement in the FoxPro SQL dialect, and the list the translation passes rewrite.
namespace kq::dbf::fox {

enum class Kind { Space, Comment, String, Word, Number, Date, Param, Punct };

struct Token {
    Kind kind;
    QString text;
    // Of an expression a pass made into one token: its FoxPro type (C, N, D, T), 0 when not known.
    char type = 0;
};

// Throws kq::Error saying that `what` cannot run on DBF tables (the connection adds the statement).
[[noreturn]] void unsupported(const QString& what);

// Splits a statement into tokens: quoted strings, "text" and [text] become single-quoted SQL strings,
// {^...} date literals ISO date strings ('' for the empty date {}), .T. .F. .NULL. numbers and NULL,
// .AND. .OR. .NOT. words, && comments SQL comments.
std::vector<Token> tokenize(const QString& statement);

class TokenList {
public:
    explicit TokenList(std::vector<Token> tokens) : t_(std::move(tokens)) {}

    int size() const { return int(t_.size()); }
    Token& operator[](int i) { return t_[size_t(i)]; }
    const Token& operator[](int i) const { return t_[size_t(i)]; }
    void insert(int i, Token token) { t_.insert(t_.begin() + i, std::move(token)); }
    void append(Token token) { t_.push_back(std::move(token)); }

    // The next / previous token that is neither blank nor a comment, -1 at the end.
    int next(int i) const;
    int prev(int i) const;
    bool is(int i, const char* text) const;  // case-insensitive
    bool isWord(int i) const { return i >= 0 && i < size() && t_[size_t(i)].kind == Kind::Word; }
    bool isPunct(int i, const char* text) const;
    int matchingClose(int open) const;
    int matchingOpen(int close) const;

    // The text tokens first..last make, and their replacement by one token.
    QString text(int first, int last) const;
    void replace(int first, int last, Token token);
    void blank(int i) { t_[size_t(i)] = {Kind::Space, QString()}; }
    QString joined() const { return text(0, size() - 1); }

    [[noreturn]] void unsupported(const QString& what) const { fox::unsupported(what); }

private:
    std::vector<Token> t_;
};

}  // namespace kq::dbf::fox

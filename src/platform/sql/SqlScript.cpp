#include "sql/SqlScript.h"

#include <QRegularExpression>
#include <QStringList>

namespace kq::sql {
namespace {

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

ScriptStatement::Kind kindOf(const QString& text) {
    static const QRegularExpression words(
        QStringLiteral(R"(^(BEGIN|COMMIT|END|ROLLBACK)(?:\s+(TRANSACTION|WORK))?$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = words.match(text);
    if (!match.hasMatch()) return ScriptStatement::Kind::Sql;
    const QString word = match.captured(1).toUpper();
    if (word == u"BEGIN") return ScriptStatement::Kind::Begin;
    if (word == u"ROLLBACK") return ScriptStatement::Kind::Rollback;
    if (word == u"END" && match.captured(2).compare(u"WORK", Qt::CaseInsensitive) == 0)
        return ScriptStatement::Kind::Sql;
    return ScriptStatement::Kind::Commit;
}

// Whether a statement's first words open a routine whose body holds statements of its own.
bool opensRoutine(const QStringList& head) {
    static const QStringList routines{QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION"),
                                      QStringLiteral("TRIGGER"), QStringLiteral("PACKAGE")};
    if (head.size() >= 2 && head[0] == u"EXECUTE" && head[1] == u"BLOCK") return true;
    if (head.size() >= 2 && (head[0] == u"RECREATE" || head[0] == u"ALTER" || head[0] == u"CREATE") &&
        routines.contains(head[1]))
        return true;
    return head.size() >= 4 && head[0] == u"CREATE" && head[1] == u"OR" && head[2] == u"ALTER" &&
           routines.contains(head[3]);
}

// A routine's body inside the statement being read: from its AS, where ";" stops splitting, to the END that
// closes its first BEGIN (CASE ... END pairs inside count as well).
class RoutineBody {
public:
    void reset() { *this = {}; }
    void word(const QString& upper, const QStringList& head, int parens) {
        if (!inBody_) {
            inBody_ = upper == u"AS" && parens == 0 && opensRoutine(head);
            return;
        }
        if (upper == u"BEGIN" || upper == u"CASE") {
            ++depth_;
            begun_ = begun_ || upper == u"BEGIN";
        } else if (upper == u"END") {
            --depth_;
        }
    }
    bool holdsSemicolon() const { return inBody_ && !(begun_ && depth_ <= 0); }

private:
    bool inBody_ = false;
    bool begun_ = false;
    int depth_ = 0;
};

class Splitter {
public:
    Splitter(const QString& script, ScriptDialect dialect) : s_(script), dialect_(dialect) {}

    QList<ScriptStatement> run() {
        while (i_ < s_.size()) step();
        finish();
        return statements_;
    }

private:
    QChar at(qsizetype k) const { return k < s_.size() ? s_[k] : QChar(); }
    bool dbf() const { return dialect_ == ScriptDialect::Dbf; }

    void step() {
        const QChar c = s_[i_];
        if (c.isSpace()) return void(++i_);
        if ((c == u'-' && at(i_ + 1) == u'-') || (dbf() && c == u'&' && at(i_ + 1) == u'&') ||
            (dbf() && c == u'*' && start_ < 0 && opensLine()))
            return skipPast(u'\n');
        if (c == u'/' && at(i_ + 1) == u'*') {
            const qsizetype end = s_.indexOf(QLatin1String("*/"), i_ + 2);
            i_ = end < 0 ? s_.size() : end + 2;
            return;
        }
        if (c == u'\'' || c == u'"') return quoted(c, c);
        if (dbf() && c == u'[') return quoted(u']', QChar());
        if (c == u';' && !body_.holdsSemicolon()) {
            ++i_;
            return finish();
        }
        if (isWordChar(c)) return word();
        if (c == u'(') ++parens_;
        if (c == u')') --parens_;
        mark(i_, i_ + 1);
        ++i_;
    }

    // Whether only blanks stand between the start of the line and position i_.
    bool opensLine() const {
        for (qsizetype k = i_ - 1; k >= 0 && s_[k] != u'\n'; --k)
            if (!s_[k].isSpace()) return false;
        return true;
    }

    void skipPast(QChar end) {
        const qsizetype at = s_.indexOf(end, i_);
        i_ = at < 0 ? s_.size() : at + 1;
    }

    // A quoted text up to `close`; `doubled` inside stands for itself (none for [...]). An unclosed one runs to
    // the end of the script, where the engine says what is wrong with it.
    void quoted(QChar close, QChar doubled) {
        const qsizetype from = i_++;
        while (i_ < s_.size()) {
            if (s_[i_] == close) {
                if (!doubled.isNull() && at(i_ + 1) == doubled) {
                    i_ += 2;
                    continue;
                }
                ++i_;
                break;
            }
            ++i_;
        }
        mark(from, i_);
    }

    void word() {
        const qsizetype from = i_;
        while (i_ < s_.size() && isWordChar(s_[i_])) ++i_;
        mark(from, i_);
        if (dbf()) return;
        const QString upper = s_.mid(from, i_ - from).toUpper();
        if (head_.size() < 4) head_ << upper;
        body_.word(upper, head_, parens_);
    }

    void mark(qsizetype from, qsizetype to) {
        if (start_ < 0) start_ = from;
        end_ = to;
    }

    void finish() {
        if (start_ >= 0) {
            ScriptStatement statement;
            statement.text = s_.mid(start_, end_ - start_);
            statement.kind = kindOf(statement.text);
            statement.number = int(statements_.size()) + 1;
            statements_ << statement;
        }
        start_ = -1;
        parens_ = 0;
        head_.clear();
        body_.reset();
    }

    const QString& s_;
    const ScriptDialect dialect_;
    qsizetype i_ = 0;
    qsizetype start_ = -1;  // where the statement being read starts; -1 before its first word
    qsizetype end_ = 0;     // just past its last word so far
    int parens_ = 0;
    QStringList head_;  // its first words, upper case
    RoutineBody body_;
    QList<ScriptStatement> statements_;
};

}  // namespace

QList<ScriptStatement> splitScript(const QString& script, ScriptDialect dialect) {
    return Splitter(script, dialect).run();
}

}  // namespace kq::sql

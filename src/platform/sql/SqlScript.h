#pragma once

#include <QList>
#include <QString>

namespace kq::sql {

// The SQL a script is written in, for what separates its statements.
//  Dbf:      '...', "..." and [...] are strings; "--", "&&" and a "*" opening a statement's line are comments.
//  Firebird: '...' strings and "..." names; "--" comments. A routine's body (EXECUTE BLOCK, CREATE [OR ALTER],
//            RECREATE or ALTER of a PROCEDURE, FUNCTION, TRIGGER or PACKAGE, from its AS up to the END that
//            closes its first BEGIN) keeps its ";" inside the one statement.
// Both take "/* ... */" comments and doubled quotes inside quotes.
enum class ScriptDialect { Dbf, Firebird };

// One statement of a script.
struct ScriptStatement {
    // A transaction word (BEGIN [TRANSACTION|WORK], COMMIT [TRANSACTION|WORK], END [TRANSACTION],
    // ROLLBACK [TRANSACTION|WORK], in any case) or SQL for the engine.
    enum class Kind { Sql, Begin, Commit, Rollback };
    Kind kind = Kind::Sql;
    // As typed, from its first word to its last, without the ";" and the comments around it.
    QString text;
    int number = 0;  // 1 for the script's first statement
};

// The statements of `script` in order: split at each ";" outside quotes, comments and routine bodies;
// statements that hold nothing but blanks and comments are left out.
QList<ScriptStatement> splitScript(const QString& script, ScriptDialect dialect);

}  // namespace kq::sql

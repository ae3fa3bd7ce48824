/*
 * Checks kq::sql::splitScript against a table of cases, each giving a dialect, a script and the
 * statements expected back in order. split_data declares the columns and adds the general rows,
 * then leaves the routine-body rows to addRoutineRows. split runs one row, turns each returned
 * ScriptStatement into a string through shown, and compares the whole list. The rows cover
 * quoting, comments, empty statements, transaction words and the rules that hold only under Dbf or
 * only under Firebird. Each returned statement must also carry its 1-based place in the list as
 * its number.
 */
#include "sql/SqlScript.h"

#include <QTest>

using kq::sql::ScriptDialect;
using kq::sql::ScriptStatement;

// Registers ScriptDialect as a metatype so a QTest data column can hold it and QFETCH can read it
// back.
Q_DECLARE_METATYPE(kq::sql::ScriptDialect)

namespace {

// A statement as the table of cases writes it: the SQL text, or the transaction word in angle brackets.
QString shown(const ScriptStatement& statement) {
    // Transaction kinds print as fixed markers, so a row expects them however the script spelled
    // them; "begin transaction" and "Begin Work" both show as <BEGIN>.
    switch (statement.kind) {
    case ScriptStatement::Kind::Begin: return QStringLiteral("<BEGIN>");
    case ScriptStatement::Kind::Commit: return QStringLiteral("<COMMIT>");
    case ScriptStatement::Kind::Rollback: return QStringLiteral("<ROLLBACK>");
    // Sql leaves the switch so that only its text is compared.
    case ScriptStatement::Kind::Sql: break;
    }
    return statement.text;
}

}  // namespace

// How a script's text is cut into statements: at ";" outside quotes, comments and routine bodies.
class TestSqlScript : public QObject {
    Q_OBJECT

    // Routine bodies (Firebird's only) keep the ";" of their statements.
    static void addRoutineRows(ScriptDialect dbf, ScriptDialect fb) {
        // The block has a ';' after its DECLARE, inside a nested BEGIN ... END and after a CASE
        // ... END, yet the row expects it back whole, so none of those ends the statement.
        const QString block = "EXECUTE BLOCK AS\nDECLARE VARIABLE N INTEGER;\nBEGIN\n  N = 1;\n"
                              "  IF (N = 1) THEN BEGIN N = 2; END\n  N = CASE N WHEN 2 THEN 3 END;\nEND";
        // Only the ';' after the block's last END splits it from the SELECT that follows.
        QTest::newRow("EXECUTE BLOCK keeps its body") << fb << block + ";\nSELECT 1 FROM RDB$DATABASE;"
                                                      << QStringList{block, "SELECT 1 FROM RDB$DATABASE"};
        const QString procedure = "create or alter procedure P_TESTE (A INTEGER) returns (B INTEGER) as\n"
                                  "begin\n  b = a * 2;\n  suspend;\nend";
        // Expects three results: the COMMIT as a marker, the procedure whole, then the last
        // SELECT, which has no trailing ';'.
        QTest::newRow("CREATE OR ALTER PROCEDURE") << fb << "COMMIT;\n" + procedure + ";\nSELECT B FROM P_TESTE(2)"
                                                   << QStringList{"<COMMIT>", procedure, "SELECT B FROM P_TESTE(2)"};
        const QString trigger = "RECREATE TRIGGER T_BI FOR T ACTIVE BEFORE INSERT POSITION 0 AS\n"
                                "BEGIN NEW.ID = GEN_ID(G, 1); END";
        // A trigger with no ';' after its END is still one statement.
        QTest::newRow("RECREATE TRIGGER") << fb << trigger << QStringList{trigger};
        // Everything is on one line, so the ';' after RETURN X + 1 must stay inside the routine
        // with no line break to help.
        const QString function = "CREATE FUNCTION F (X INTEGER) RETURNS INTEGER AS BEGIN RETURN X + 1; END";
        QTest::newRow("CREATE FUNCTION, then more") << fb << function + "; SELECT F(1) FROM RDB$DATABASE"
                                                    << QStringList{function, "SELECT F(1) FROM RDB$DATABASE"};
        // The AS in CAST(1 AS VARCHAR(10)) sits inside the parameter list and must not open the
        // body, while the ';' inside the quoted 'X;' is skipped as in any string.
        QTest::newRow("AS inside a routine's parameters is no body")
            << fb << "ALTER PROCEDURE P (A VARCHAR(10) DEFAULT CAST(1 AS VARCHAR(10))) AS BEGIN A = 'X;'; END; SELECT 2"
            << QStringList{"ALTER PROCEDURE P (A VARCHAR(10) DEFAULT CAST(1 AS VARCHAR(10))) AS BEGIN A = 'X;'; END",
                           "SELECT 2"};
        // ALTER TRIGGER ... INACTIVE has no AS body, so its ';' splits as in plain SQL.
        QTest::newRow("a routine without a body splits as usual")
            << fb << "ALTER TRIGGER T_BI INACTIVE; ALTER TRIGGER T_BI ACTIVE"
            << QStringList{"ALTER TRIGGER T_BI INACTIVE", "ALTER TRIGGER T_BI ACTIVE"};
        // The AS of CREATE VIEW is followed by a query, not a body, so the first ';' ends the
        // view.
        QTest::newRow("a view is no routine") << fb << "CREATE VIEW V AS SELECT 1 AS N FROM RDB$DATABASE; SELECT 2"
                                              << QStringList{"CREATE VIEW V AS SELECT 1 AS N FROM RDB$DATABASE",
                                                             "SELECT 2"};
        // Under Dbf the same EXECUTE BLOCK text is cut at its first ';', which gives two
        // statements.
        QTest::newRow("routine bodies are Firebird's only")
            << dbf << "EXECUTE BLOCK AS BEGIN X; Y END" << QStringList{"EXECUTE BLOCK AS BEGIN X", "Y END"};
    }

private Q_SLOTS:
    // Each row holds the dialect, the script and the expected statements, with transaction words
    // written as <BEGIN>, <COMMIT> or <ROLLBACK>.
    void split_data() {
        QTest::addColumn<ScriptDialect>("dialect");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("statements");
        const auto dbf = ScriptDialect::Dbf;
        const auto fb = ScriptDialect::Firebird;

        QTest::newRow("one statement without ;") << dbf << "SELECT * FROM ITENS" << QStringList{"SELECT * FROM ITENS"};
        // Blanks before and after the statement, including the one before ';', are trimmed away.
        QTest::newRow("one statement with ; and blanks")
            << fb << "  \n SELECT 1 FROM RDB$DATABASE ;  \n" << QStringList{"SELECT 1 FROM RDB$DATABASE"};
        // Line breaks inside a statement stay in its text.
        QTest::newRow("several, lines kept inside")
            << dbf << "UPDATE A SET X = 1\nWHERE Y = 2;DELETE FROM B"
            << QStringList{"UPDATE A SET X = 1\nWHERE Y = 2", "DELETE FROM B"};
        // Runs of ';' with nothing or only blanks between them give no statement.
        QTest::newRow("empty statements dropped") << dbf << ";; SELECT 1 ;;\n; ;" << QStringList{"SELECT 1"};
        // A script without any SQL gives an empty list, not one empty statement.
        QTest::newRow("nothing but blanks") << fb << " ; \n " << QStringList{};

        QTest::newRow("; inside '...'") << dbf << "UPDATE A SET D = 'X;Y'; SELECT 2"
                                        << QStringList{"UPDATE A SET D = 'X;Y'", "SELECT 2"};
        // A doubled '' inside a string is an escaped quote, not its end, so the ';' after it stays
        // quoted.
        QTest::newRow("doubled ' inside '...'") << fb << "INSERT INTO A VALUES ('D''A;GUA'); SELECT 1"
                                                << QStringList{"INSERT INTO A VALUES ('D''A;GUA')", "SELECT 1"};
        // Double quotes follow the same rule: "" inside them is one quote and the ';' stays
        // inside.
        QTest::newRow("; inside \"...\"") << dbf << "SELECT \"A;\"\"B\" FROM T; SELECT 3"
                                          << QStringList{"SELECT \"A;\"\"B\" FROM T", "SELECT 3"};
        QTest::newRow("; inside a quoted Firebird name") << fb << "SELECT \"X;Y\" FROM T;SELECT 4"
                                                         << QStringList{"SELECT \"X;Y\" FROM T", "SELECT 4"};
        // Square brackets quote only under Dbf.
        QTest::newRow("; inside FoxPro's [...]") << dbf << "SELECT [A;B] AS X FROM T; SELECT 5"
                                                 << QStringList{"SELECT [A;B] AS X FROM T", "SELECT 5"};
        // Under Firebird '[' is plain text, so the ';' splits and the blank before "B]" is
        // trimmed.
        QTest::newRow("[ is no quote on Firebird") << fb << "SELECT [A; B]" << QStringList{"SELECT [A", "B]"};
        // An unclosed quote takes the rest of the script, ';' included, into one statement.
        QTest::newRow("unclosed quote runs to the end") << dbf << "SELECT 'A; B" << QStringList{"SELECT 'A; B"};

        // A -- comment runs to the line end, its ';' does not split, and a comment inside a
        // statement stays in its text.
        QTest::newRow("-- comment with ;") << dbf << "SELECT 1 -- um; dois\n, 2 FROM T; SELECT 3"
                                           << QStringList{"SELECT 1 -- um; dois\n, 2 FROM T", "SELECT 3"};
        QTest::newRow("/* */ comment with ;") << fb << "SELECT /* a; b */ 1 FROM T; SELECT 2"
                                              << QStringList{"SELECT /* a; b */ 1 FROM T", "SELECT 2"};
        // Comments before the first word or after the last are left out of the text, and a part
        // holding only a comment gives no statement.
        QTest::newRow("comments around a statement are left out")
            << fb << "-- primeiro\n/* bloco */ SELECT 1 -- fim\n; -- só comentário\n"
            << QStringList{"SELECT 1"};
        // Under Dbf, && starts a comment that runs to the line end.
        QTest::newRow("FoxPro && comment with ;") << dbf << "SELECT 1 && um; dois\nFROM T"
                                                  << QStringList{"SELECT 1 && um; dois\nFROM T"};
        QTest::newRow("&& is no comment on Firebird") << fb << "SELECT 1 && 2; SELECT 3"
                                                      << QStringList{"SELECT 1 && 2", "SELECT 3"};
        // Under Dbf a line starting with '*' after any blanks is a comment before a statement; the
        // trailing "* fim" gives no statement either.
        QTest::newRow("FoxPro * line before a statement")
            << dbf << "* acerta; os saldos\n  * outra linha\nUPDATE A SET X = 1;\n* fim"
            << QStringList{"UPDATE A SET X = 1"};
        // Inside a statement '*' is SQL, both at a line start after SELECT and as multiplication.
        QTest::newRow("* inside a statement stays")
            << dbf << "SELECT\n* FROM T; SELECT 2 * 3" << QStringList{"SELECT\n* FROM T", "SELECT 2 * 3"};

        // Case does not matter and TRANSACTION or WORK may follow the word; under Dbf, END and end
        // transaction count as COMMIT, so ten words give ten markers.
        QTest::newRow("transaction words")
            << dbf << "BEGIN; COMMIT; ROLLBACK; begin transaction; end transaction; Begin Work; Commit Work; "
                      "rollback transaction; END; COMMIT TRANSACTION"
            << QStringList{"<BEGIN>", "<COMMIT>", "<ROLLBACK>", "<BEGIN>", "<COMMIT>", "<BEGIN>", "<COMMIT>",
                           "<ROLLBACK>", "<COMMIT>", "<COMMIT>"};
        // Line breaks and comments between or after the words still leave them recognised.
        QTest::newRow("transaction words across lines and with comments")
            << fb << "begin\n  transaction -- abre\n;\ncommit /* fim */" << QStringList{"<BEGIN>", "<COMMIT>"};
        // Any further word, or a longer word such as BEGINX, makes the statement plain SQL; END
        // WORK is SQL under Firebird.
        QTest::newRow("more than a transaction word is SQL")
            << fb << "ROLLBACK TO SAVEPOINT S1; COMMIT RETAIN; END WORK; BEGINX"
            << QStringList{"ROLLBACK TO SAVEPOINT S1", "COMMIT RETAIN", "END WORK", "BEGINX"};

        // Added last, so the routine rows use the columns declared above.
        addRoutineRows(dbf, fb);
    }
    void split() {
        QFETCH(ScriptDialect, dialect);
        QFETCH(QString, script);
        QFETCH(QStringList, statements);
        const QList<ScriptStatement> split = kq::sql::splitScript(script, dialect);
        QStringList got;
        for (int i = 0; i < split.size(); ++i) {
            got << shown(split[i]);
            // The number must equal the 1-based place in the list, so dropped empty parts leave no
            // gaps: in ";; SELECT 1 ;;" the SELECT is number 1.
            QCOMPARE(split[i].number, i + 1);
        }
        // Comparing the whole list also catches a missing or extra statement.
        QCOMPARE(got, statements);
    }
};

// Runs without a GUI, since splitting needs no widgets.
QTEST_GUILESS_MAIN(TestSqlScript)
#include "tst_sqlscript.moc"

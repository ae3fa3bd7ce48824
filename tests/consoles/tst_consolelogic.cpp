/*
 * Exercises the console logic that needs no window: SqlBuilder turns condition and assignment
 * steps into SELECT, DELETE, UPDATE and INSERT text, opensResult decides whether a statement
 * yields rows, and SqlHistory keeps statements in a numbered INI section. The builder test sends
 * each data row's steps through addCondition or addAssignment, builds the text, then checks that
 * clear empties all three lists. The history tests write through one IniFile and read it back both
 * through SqlHistory and directly, including a file written by hand with CRLF line ends.
 */
#include "consoles/SqlBuilder.h"
#include "consoles/SqlHistory.h"
#include "settings/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using kq::consoles::SqlBuilder;
using kq::consoles::SqlHistory;
using Type = SqlBuilder::ValueType;
using Command = SqlBuilder::Command;

// A step of the builder: a condition ("C") or an assignment ("U").
struct Step {
    // 'C' sends the step to addCondition; any other value, here 'U', sends it to addAssignment.
    char row;
    // op is read only for conditions; assignment steps leave it empty.
    QString field, op, value;
    Type type;
};
// Registers the list type so that QTest::addColumn and QFETCH can carry it through the data table.
Q_DECLARE_METATYPE(QList<Step>)

class TestConsoleLogic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void builder_data() {
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("expected");
        const QString t = QStringLiteral("T");
        // Every expected text starts with one blank.
        QTest::newRow("select plain") << QList<Step>{} << int(Command::Select) << " SELECT * FROM T";
        QTest::newRow("like wraps and AND joins")
            << QList<Step>{{'C', "NOME", "LIKE", "ANA", Type::Text}, {'C', "VALOR", ">", "10", Type::Number}}
            << int(Command::Select) << " SELECT * FROM T WHERE NOME LIKE '%ANA%' AND VALOR > 10 ORDER BY NOME";
        QTest::newRow("quote doubled") << QList<Step>{{'C', "NOME", "=", "D'AVILA", Type::Text}}
                                       << int(Command::Delete) << " DELETE FROM T WHERE NOME = 'D''AVILA'";
        // A Date condition adds no WHERE at all, so the result is the bare DELETE.
        QTest::newRow("date adds nothing") << QList<Step>{{'C', "DATA", "=", "01/01/2024", Type::Date}}
                                           << int(Command::Delete) << " DELETE FROM T";
        QTest::newRow("empty value adds nothing") << QList<Step>{{'C', "A", "=", "", Type::Number}}
                                                  << int(Command::Delete) << " DELETE FROM T";
        const QList<Step> assign{{'U', "A", "", "X", Type::Text}, {'U', "B", "", "2", Type::Number}};
        QTest::newRow("update list") << assign << int(Command::Update) << " UPDATE T SET A = 'X', B = 2";
        // The same two assignments give field names joined by bare commas and values joined the
        // same way, after "VALUES( ".
        QTest::newRow("insert lists") << assign << int(Command::Insert) << " INSERT INTO T(A,B) VALUES( 'X',2)";
        // With no assignments the parentheses are still written around empty lists.
        QTest::newRow("empty insert") << QList<Step>{} << int(Command::Insert) << " INSERT INTO T() VALUES( )";
        // An assignment with an empty value is left out of both lists, as an empty condition is
        // left out of WHERE.
        QTest::newRow("adic with empty value") << QList<Step>{{'U', "A", "", "", Type::Text}}
                                               << int(Command::Insert) << " INSERT INTO T() VALUES( )";
    }
    void builder() {
        QFETCH(QList<Step>, steps);
        QFETCH(int, command);
        QFETCH(QString, expected);
        SqlBuilder b;
        for (const Step& s : steps) {
            if (s.row == 'C')
                b.addCondition(s.field, s.op, s.value, s.type);
            else
                b.addAssignment(s.field, s.value, s.type);
        }
        // An ORDER BY field is passed only when a LIKE condition was added, so only the LIKE row
        // expects "ORDER BY NOME".
        const QString order = b.conditions().contains(QLatin1String("LIKE")) ? QStringLiteral("NOME") : QString();
        QCOMPARE(b.build(Command(command), QStringLiteral("T"), QStringLiteral("*"), order), expected);
        b.clear();
        // clear must empty the conditions, the UPDATE list and the INSERT field list.
        QVERIFY(b.conditions().isEmpty() && b.updates().isEmpty() && b.insertFields().isEmpty());
    }

    void runRule_data() {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("opens");
        QTest::newRow("select") << "SELECT * FROM ITENS" << true;
        QTest::newRow("insert fed by select") << "INSERT INTO A (X)\nSELECT X FROM B" << true;
        QTest::newRow("update with subquery") << "UPDATE A SET X = (SELECT MAX(Y) FROM B)" << true;
        // An upper-case SELECT counts even inside a quoted literal.
        QTest::newRow("select in a string") << "UPDATE A SET OBS = 'SELECT'" << true;
        // Lower-case select does not open a result.
        QTest::newRow("lower case select") << "select * from itens" << false;
        QTest::newRow("command") << "DELETE FROM ITENS WHERE CODIG = '1'" << false;
    }
    void runRule() {
        QFETCH(QString, statement);
        QFETCH(bool, opens);
        QCOMPARE(kq::consoles::opensResult(statement), opens);
    }

    void history() {
        QTemporaryDir dir;
        const QString path = dir.filePath("prog.ini");
        kq::settings::IniFile ini(path);
        SqlHistory dbf(ini, QStringLiteral("SQL_DBF"));
        QCOMPARE(dbf.entries(), QStringList());
        dbf.append(QStringLiteral("SELECT * FROM ITENS"));
        // Keys are "SQL" and an eight-digit zero-padded number, and SEQ holds the last number
        // used.
        QCOMPARE(ini.readString("SQL_DBF", "SQL00000001", {}), QStringLiteral("SELECT * FROM ITENS"));
        QCOMPARE(ini.readInteger("SQL_DBF", "SEQ", 0), 1);
        const QString multi = QStringLiteral("SELECT A,\nB FROM T WHERE C = 'X\\Y'");
        dbf.append(multi);
        // A multi-line statement is stored on one INI line, yet entries gives it back with its
        // newline and backslash.
        QCOMPARE(ini.readString("SQL_DBF", "SQL00000002", {}).contains(QLatin1Char('\n')), false);
        QCOMPARE(ini.readInteger("SQL_DBF", "SEQ", 0), 2);
        QCOMPARE(dbf.entries(), (QStringList{"SELECT * FROM ITENS", multi}));

        // The listing stops at the first gap, whatever SEQ says; the other console's section is its own.
        ini.writeString("SQL_DBF", "SQL00000004", "SELECT 4");
        // SEQ rules the next number, not the listing: after setting it to 9 the next append writes
        // SQL00000010, while entries still stops at 2 because SQL00000003 is missing.
        ini.writeInteger("SQL_DBF", "SEQ", 9);
        QCOMPARE(dbf.entries().size(), 2);
        // Another section name gives an independent, empty history.
        QCOMPARE(SqlHistory(ini, QStringLiteral("SQL_FDB")).entries(), QStringList());
        SqlHistory(ini, QStringLiteral("SQL_DBF")).append("X");
        QCOMPARE(ini.readString("SQL_DBF", "SQL00000010", {}), QStringLiteral("X"));
    }

    void historyReadsLegacyValues() {
        QTemporaryDir dir;
        const QString path = dir.filePath("prog.ini");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The value holds a backslash before N, which must come back as written and not as a line
        // break.
        f.write("[SQL_FDB]\r\nSEQ=1\r\nSQL00000001=SELECT 'A\\N' FROM RDB$DATABASE\r\n");
        f.close();
        kq::settings::IniFile ini(path);
        QCOMPARE(SqlHistory(ini, QStringLiteral("SQL_FDB")).entries(),
                 QStringList{QStringLiteral("SELECT 'A\\N' FROM RDB$DATABASE")});
    }
};

QTEST_GUILESS_MAIN(TestConsoleLogic)
#include "tst_consolelogic.moc"

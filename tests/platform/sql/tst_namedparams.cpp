/*
 * Checks that toPositional replaces each :name parameter in SQL text with ? and lists the names in
 * order, once for each time they appear. Colons inside string literals, quoted identifiers, line
 * and block comments, casts, and those followed by a digit are left as they are.
 */
#include "sql/NamedParams.h"

#include <QTest>

class TestNamedParams : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void positional_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("names");
        // The name written :b_2 is reported as B_2, so names come back in upper case.
        QTest::newRow("two") << "SELECT * FROM T WHERE A = :A AND B=:b_2"
                             << "SELECT * FROM T WHERE A = ? AND B=?" << QStringList{"A", "B_2"};
        QTest::newRow("repeated") << "UPDATE T SET X=:V WHERE Y=:V" << "UPDATE T SET X=? WHERE Y=?"
                                  << QStringList{"V", "V"};
        QTest::newRow("in string") << "SELECT ':X', 'it''s :Y' FROM T WHERE Z=:Z"
                                   << "SELECT ':X', 'it''s :Y' FROM T WHERE Z=?" << QStringList{"Z"};
        QTest::newRow("quoted identifier") << "SELECT \"A:B\" FROM T" << "SELECT \"A:B\" FROM T" << QStringList{};
        QTest::newRow("line comment") << "SELECT 1 -- :NOT\nFROM T WHERE A=:A"
                                      << "SELECT 1 -- :NOT\nFROM T WHERE A=?" << QStringList{"A"};
        QTest::newRow("block comment") << "SELECT /* :NOT */ :A FROM T" << "SELECT /* :NOT */ ? FROM T"
                                       << QStringList{"A"};
        // In 1::int the colons are a cast, and :9 starts with a digit, so neither one counts as a
        // parameter.
        QTest::newRow("time text and cast") << "SELECT 1::int, :9 FROM T" << "SELECT 1::int, :9 FROM T"
                                            << QStringList{};
    }
    void positional() {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QFETCH(QStringList, names);
        const auto result = kq::sql::toPositional(sql);
        QCOMPARE(result.sql, expected);
        QCOMPARE(result.names, names);
    }
};

QTEST_GUILESS_MAIN(TestNamedParams)
#include "tst_namedparams.moc"

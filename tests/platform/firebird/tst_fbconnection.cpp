/*
 * Exercises the Firebird connection against freshly created databases, running each target-driven
 * test once for embedded and once for server through the rows that targetRows builds. For every
 * row, init makes a new FbTestDatabases holder and cleanup drops it, so fresh() creates a database
 * that belongs to that row alone. When a target is not available, fresh() yields no settings and
 * the row skips. initTestCase calls usePrivateFirebirdLock once, before any database is created.
 * The small helpers in the anonymous namespace build Params inline, collect result rows and turn a
 * thrown kq::Error into its message, so each test reads as SQL followed by comparisons.
 */
#include "FbTestDatabase.h"

#include "base/Error.h"
#include "firebird/FbConnection.h"

#include <QFile>
#include <QtTest>

using kq::firebird::Charset;
using kq::firebird::ConnectionSettings;
using kq::firebird::FbConnection;
using kq::sql::Params;
using kq::sql::Row;
using kq::sql::Value;

namespace {

// Builds a Params by calling set once for each pair, in the order given, so test rows can write
// their parameters inline.
Params params(std::initializer_list<std::pair<QString, Value>> values) {
    Params p;
    for (const auto& [name, value] : values) p.set(name, value);
    return p;
}

// Runs the query and fetches until fetch returns false. The same Row object is refilled on each
// fetch and copied into the vector by push_back.
std::vector<Row> rowsOf(kq::sql::Connection& db, const QString& sql, const Params& p = {}) {
    auto result = db.query(sql, p);
    std::vector<Row> rows;
    Row row;
    while (result->fetch(row)) rows.push_back(row);
    return rows;
}

// Gives the first column of the first row. When the query yields no row, or a row with no columns,
// it throws kq::Error naming the SQL, so a COUNT or RETURNING that gives nothing fails the test
// with a message instead of indexing out of range.
Value single(kq::sql::Connection& db, const QString& sql, const Params& p = {}) {
    const auto rows = rowsOf(db, sql, p);
    if (rows.empty() || rows.front().empty()) throw kq::Error(QStringLiteral("no row from: ") + sql);
    return rows.front().front();
}

// Runs action and returns the message of any kq::Error it throws, or an empty string when it
// throws none. Exceptions of other types are not caught here.
QString errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const kq::Error& e) {
        return e.message();
    }
    return QString();
}

// The two targets that every target-driven row runs against; fresh() passes the row's name to
// FbTestDatabases::create.
const QStringList kTargets = {QStringLiteral("embedded"), QStringLiteral("server")};

}  // namespace

// databases_ lives for one test row only: init creates it and cleanup resets it.
class tst_FbConnection : public QObject {
    Q_OBJECT

    std::unique_ptr<kq::test::FbTestDatabases> databases_;

    // A fresh database for the current row's target, or nothing when that target is not available here.
    std::optional<ConnectionSettings> fresh(const QString& defaultCharset = QStringLiteral("WIN1252")) {
        // QFETCH reads the current row's target column, so fresh() can only be called from a test
        // whose _data function added a target column.
        QFETCH(QString, target);
        return databases_->create(target, defaultCharset);
    }

    // Adds the target column and one row per entry of kTargets, named after the target. Tests with
    // no other data columns use it as their whole _data function.
    static void targetRows() {
        QTest::addColumn<QString>("target");
        for (const QString& target : kTargets) QTest::newRow(qPrintable(target)) << target;
    }

private Q_SLOTS:
    void initTestCase() { kq::test::usePrivateFirebirdLock(); }
    // Each row gets a new holder, so databases made in one row are never seen by the next.
    void init() { databases_ = std::make_unique<kq::test::FbTestDatabases>(); }
    void cleanup() { databases_.reset(); }

    void namedParameters_data() { targetRows(); }
    void namedParameters() {
        const auto settings = fresh();
        if (!settings) QSKIP("no private Firebird server (KQ_FB_SERVER_HOST is not set)");
        auto db = kq::test::FbTestDatabases::open(*settings);
        db->execute(QStringLiteral("CREATE TABLE T (A VARCHAR(10), B VARCHAR(10))"), {});
        // :X and :x both bind to the one parameter set as X, and the two :V are both filled from
        // the value set as v, so parameter names match without regard to case and a repeated name
        // takes the same value.
        db->execute(QStringLiteral("INSERT INTO T (A, B) VALUES (:X, :x)"), params({{"X", "same"}}));
        QCOMPARE(single(*db, QStringLiteral("SELECT COUNT(*) FROM T WHERE A = :V AND B = :V"), params({{"v", "same"}})).toInt(), 1);

        // A ":NAME" inside a string literal is text, not a parameter.
        QCOMPARE(single(*db, QStringLiteral("SELECT ':X' FROM RDB$DATABASE")).toText(), QStringLiteral(":X"));

        // A parameter that the SQL names but Params lacks is refused, and the error names it as
        // :NOVO.
        const QString missing = errorOf([&] { db->execute(QStringLiteral("UPDATE T SET A = :NOVO WHERE B = :B"), params({{"B", "same"}})); });
        QVERIFY2(missing.contains(QStringLiteral(":NOVO")), qPrintable(missing));

        // Typed as is: the engine sees ":NOVO" itself and refuses it with its own message.
        const QString typed = errorOf([&] {
            // ParamStyle::None hands the text over unchanged, so the colon name reaches the engine
            // even though a value named NOVO is given.
            db->execute(QStringLiteral("UPDATE T SET A = :NOVO"), params({{"NOVO", "x"}}), kq::sql::ParamStyle::None);
        });
        QVERIFY2(typed.contains(QStringLiteral("Dynamic SQL Error")), qPrintable(typed));
        // Neither failed UPDATE changed the row: A still holds the value the INSERT wrote.
        QCOMPARE(single(*db, QStringLiteral("SELECT A FROM T")).toText(), QStringLiteral("same"));
    }

    void nullAndEmptyText_data() { targetRows(); }
    void nullAndEmptyText() {
        const auto settings = fresh();
        if (!settings) QSKIP("no private Firebird server (KQ_FB_SERVER_HOST is not set)");
        auto db = kq::test::FbTestDatabases::open(*settings);
        db->execute(QStringLiteral("CREATE TABLE T (ID INTEGER, V VARCHAR(10), C CHAR(5))"), {});
        // A default-constructed Value binds as SQL NULL, for VARCHAR and CHAR alike.
        db->execute(QStringLiteral("INSERT INTO T VALUES (1, :V, :C)"), params({{"V", Value()}, {"C", Value()}}));
        // Empty text is bound as an empty string, not as NULL; the checks below tell the two
        // apart.
        db->execute(QStringLiteral("INSERT INTO T VALUES (2, :V, :C)"), params({{"V", ""}, {"C", "AB"}}));
        const auto rows = rowsOf(*db, QStringLiteral("SELECT V, C FROM T ORDER BY ID"));
        QCOMPARE(rows.size(), std::size_t(2));
        QVERIFY(rows[0][0].isNull());
        QVERIFY(rows[0][1].isNull());
        QVERIFY(!rows[1][0].isNull());
        QCOMPARE(rows[1][0].toText(), QString());
        QCOMPARE(rows[1][1].toText(), QStringLiteral("AB   "));  // CHAR comes back as stored
        // Only row 1 counts as NULL, which confirms that the empty text of row 2 was not turned
        // into NULL on the way in.
        QCOMPARE(single(*db, QStringLiteral("SELECT COUNT(*) FROM T WHERE V IS NULL")).toInt(), 1);
    }

    void exactNumbers_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<Value>("input");
        QTest::addColumn<QString>("stored");  // empty: refused
        // Each case becomes one row per target. The column is NUMERIC(15,3), so stored is the
        // Decimal read back as text with three places, and an empty stored means the insert must
        // be refused. 2.6755 has four places, so storing it rounds the half away from zero to
        // 2.676, and -2.6755 gives -2.676. Text with a comma or a point gives 12.340, the integer
        // 7 gives 7.000 and the double 0.1 gives 0.100.
        const struct {
            const char* name;
            Value input;
            const char* stored;
        } cases[] = {
            {"2.675 stays", kq::Decimal::fromText("2.675"), "2.675"},
            {"-1.005 stays", kq::Decimal::fromText("-1.005"), "-1.005"},
            {"half rounds away from zero", kq::Decimal::fromText("2.6755"), "2.676"},
            {"negative half rounds away from zero", kq::Decimal::fromText("-2.6755"), "-2.676"},
            {"text with comma", Value("12,34"), "12.340"},
            {"text with point", Value("12.34"), "12.340"},
            {"integer", Value(7), "7.000"},
            {"double 0.1", Value(0.1), "0.100"},
            {"large value", kq::Decimal::fromText("999999999999.999"), "999999999999.999"},
            {"text that is no number", Value("12a"), ""},
        };
        // Row names join the target and the case name, for example "server: integer".
        for (const QString& target : kTargets)
            for (const auto& c : cases)
                QTest::newRow(qPrintable(target + QStringLiteral(": ") + QLatin1String(c.name)))
                    << target << c.input << QString::fromLatin1(c.stored);
    }
    void exactNumbers() {
        QFETCH(Value, input);
        QFETCH(QString, stored);
        const auto settings = fresh();
        if (!settings) QSKIP("no private Firebird server (KQ_FB_SERVER_HOST is not set)");
        auto db = kq::test::FbTestDatabases::open(*settings);
        db->execute(QStringLiteral("CREATE TABLE T (N NUMERIC(15,3))"), {});
        // For a refused case, the error must name the :VALOR parameter and the table must stay
        // empty.
        if (stored.isEmpty()) {
            const QString error = errorOf([&] { db->execute(QStringLiteral("INSERT INTO T VALUES (:VALOR)"), params({{"VALOR", input}})); });
            QVERIFY2(error.contains(QStringLiteral(":VALOR")), qPrintable(error));
            QCOMPARE(single(*db, QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 0);
            // The return ends the row here, so the read-back checks below apply only to accepted
            // values.
            return;
        }
        db->execute(QStringLiteral("INSERT INTO T VALUES (:VALOR)"), params({{"VALOR", input}}));
        const Value back = single(*db, QStringLiteral("SELECT N FROM T"));
        // The NUMERIC column reads back as a Decimal whatever kind of Value was bound, whether
        // text, integer or double.
        QVERIFY(back.holds<kq::Decimal>());
        QCOMPARE(back.get<kq::Decimal>().toString(), stored);
        // The stored value is found again by an exact comparison.
        QCOMPARE(single(*db, QStringLiteral("SELECT COUNT(*) FROM T WHERE N = :N"), params({{"N", back}})).toInt(), 1);
    }

    void otherTypes_data() { targetRows(); }
    void otherTypes() {
        const auto settings = fresh();
        if (!settings) QSKIP("no private Firebird server (KQ_FB_SERVER_HOST is not set)");
        auto db = kq::test::FbTestDatabases::open(*settings);
        db->execute(QStringLiteral("CREATE TABLE T (I INTEGER, S SMALLINT, G BIGINT, D DOUBLE PRECISION, "
                                   "B BOOLEAN, TX BLOB SUB_TYPE TEXT, BI BLOB SUB_TYPE BINARY)"), {});
        // Four bytes, one of them zero and two of them high, so a binary BLOB that stopped at a
        // zero byte or went through a text conversion would not compare equal.
        const QByteArray binary("\x00\x01\xFF\xFE", 4);
        // Nine characters repeated 5000 times gives 45000 characters, non-ASCII letters included,
        // to go through the text BLOB.
        const QString longText = QStringLiteral("ITEM ÇÃO ").repeated(5000);
        // S is bound from the text "-7" and must read back as the integer -7. G's 9000000000 does
        // not fit in 32 bits, so it needs the BIGINT column.
        db->execute(QStringLiteral("INSERT INTO T VALUES (:I, :S, :G, :D, :B, :TX, :BI)"),
                    params({{"I", 42}, {"S", "-7"}, {"G", std::int64_t(9000000000)}, {"D", 2.5}, {"B", true},
                            {"TX", longText}, {"BI", binary}}));
        const auto rows = rowsOf(*db, QStringLiteral("SELECT I, S, G, D, B, TX, BI FROM T"));
        QCOMPARE(rows.size(), std::size_t(1));
        const Row& r = rows[0];
        // Values are compared whole, so each column's content and the kind it reads back as must
        // both match.
        QCOMPARE(r[0], Value(42));
        QCOMPARE(r[1], Value(-7));
        QCOMPARE(r[2], Value(std::int64_t(9000000000)));
        QCOMPARE(r[3], Value(2.5));
        QCOMPARE(r[4], Value(true));
        QCOMPARE(r[5], Value(longText));
        QCOMPARE(r[6], Value(binary));
    }

    void datesAndTimes_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<Value>("date");
        QTest::addColumn<Value>("time");
        QTest::addColumn<Value>("moment");
        QTest::addColumn<QDateTime>("expected");
        // Each target gets four rows. The same moment is given as QDate, QTime and QDateTime
        // values and as text in dd/MM/yyyy and ISO forms, including a time with no seconds, and
        // every row must read back as the same expected value.
        const QDateTime midnight(QDate(2024, 3, 15), QTime(0, 0));
        // 23:59:59.999 checks that milliseconds survive in both the TIME and the TIMESTAMP column.
        const QDateTime evening(QDate(1999, 12, 31), QTime(23, 59, 59, 999));
        for (const QString& target : kTargets) {
            QTest::newRow(qPrintable(target + QStringLiteral(": midnight")))
                << target << Value(midnight.date()) << Value(midnight.time()) << Value(midnight) << midnight;
            QTest::newRow(qPrintable(target + QStringLiteral(": last millisecond of the century")))
                << target << Value(evening.date()) << Value(evening.time()) << Value(evening) << evening;
            QTest::newRow(qPrintable(target + QStringLiteral(": as Brazilian and ISO text")))
                << target << Value("15/03/2024") << Value("00:00:00") << Value("2024-03-15 00:00:00") << midnight;
            // Here the forms swap: the DATE column gets ISO text, and the TIMESTAMP gets
            // dd/MM/yyyy text with a time.
            QTest::newRow(qPrintable(target + QStringLiteral(": as Brazilian date-time and ISO date")))
                << target << Value("2024-03-15") << Value("00:00") << Value("15/03/2024 00:00:00") << midnight;
        }
    }
    void datesAndTimes() {
        QFETCH(Value, date);
        QFETCH(Value, time);
        QFETCH(Value, moment);
        QFETCH(QDateTime, expected);
        const auto settings = fresh();
        if (!settings) QSKIP("no private Firebird server (KQ_FB_SERVER_HOST is not set)");
        auto db = kq::test::FbTestDatabases::open(*settings);
        db->execute(QStringLiteral("CREATE TABLE T (D DATE, H TIME, M TIMESTAMP)"), {});
        db->execute(QStringLiteral("INSERT INTO T VALUES (:D, :H, :M)"), params({{"D", date}, {"H", time}, {"M", moment}}));
        const auto rows = rowsOf(*db, QStringLiteral("SELECT D, H, M FROM T"));
        QCOMPARE(rows.size(), std::size_t(1));
        // Each column is compared with a typed Value built from expected, so text input must come
        // back as a date, a time and a date-time, not as text.
        QCOMPARE(rows[0][0], Value(expected.date()));
        QCOMPARE(rows[0][1], Value(expected.time()));
        QCOMPARE(rows[0][2], Value(expected));
    }

    void badDateIsRefused_data() { targetRows(); }
    void badDateIsRefused() {
        const auto settings = fresh();
        if (!settings) QSKIP("no private Firebird server (KQ_FB_SERVER_HOST is not set)");
        auto db = kq::test::FbTestDatabases::open(*settings);
        db->execute(QStringLiteral("CREATE TABLE T (D DATE)"), {});
        // 31/02/2024 has the dd/MM/yyyy form but names no real day; the error must name the :DATA
        // parameter.
        const QString error = errorOf([&] { db->execute(QStringLiteral("INSERT INTO T VALUES (:DATA)"), params({{"DATA", "31/02/2024"}})); });
        QVERIFY2(error.contains(QStringLiteral(":DATA")), qPrintable(error));
        // The refused date leaves the table empty.
        QCOMPARE(single(*db, QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 0);
    }

    void characterSets_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("databaseCharset");
        QTest::addColumn<Charset>("connectionCharset");
        QTest::addColumn<QByteArray>("storedBytes");  // how the engine holds the text, seen as OCTETS
        // Every row expects these same stored bytes, whether the database is WIN1252 or NONE and
        // whatever character set the connection uses.
        const QByteArray win1252("CART\xC3O DE DEBITO \x80");
        for (const QString& target : kTargets) {
            // Each call adds one row for the current target, pairing a database character set with
            // a connection character set.
            auto row = [&](const char* name, const char* dbCharset, Charset charset) {
                QTest::newRow(qPrintable(target + QStringLiteral(": ") + QLatin1String(name)))
                    << target << QString::fromLatin1(dbCharset) << charset << win1252;
            };
            row("WIN1252 database, its own character set", "WIN1252", Charset::DatabaseDefault);
            row("WIN1252 database, WIN1252 connection", "WIN1252", Charset::Win1252);
            row("WIN1252 database, UTF8 connection", "WIN1252", Charset::Utf8);
            row("NONE database, its own character set", "NONE", Charset::DatabaseDefault);
            row("NONE database, NONE connection", "NONE", Charset::None);
        }
    }
    void characterSets() {
        QFETCH(QString, databaseCharset);
        QFETCH(Charset, connectionCharset);
        QFETCH(QByteArray, storedBytes);
        // The row's database character set becomes the default charset of the database that
        // fresh() creates.
        const auto settings = fresh(databaseCharset);
        if (!settings) QSKIP("no private Firebird server (KQ_FB_SERVER_HOST is not set)");
        auto db = kq::test::FbTestDatabases::open(*settings, connectionCharset);
        // The connection reports the character set the database was created with, by name.
        QCOMPARE(db->databaseCharset(), databaseCharset);
        const QString text = QStringLiteral("CARTÃO DE DEBITO €");
        db->execute(QStringLiteral("CREATE TABLE T (V VARCHAR(30), B BLOB SUB_TYPE TEXT)"), {});
        db->execute(QStringLiteral("INSERT INTO T VALUES (:V, :V)"), params({{"V", text}}));
        // Casting to OCTETS reads the column's bytes as held, without conversion. This checks how
        // the text is stored, apart from how it comes back in V and B.
        const auto rows = rowsOf(*db, QStringLiteral("SELECT V, B, CAST(V AS VARCHAR(30) CHARACTER SET OCTETS) FROM T"));
        QCOMPARE(rows.size(), std::size_t(1));
        QCOMPARE(rows[0][0].toText(), text);
        QCOMPARE(rows[0][1].toText(), text);
        QCOMPARE(rows[0][2], Value(storedBytes));
        // The same text bound in a WHERE must match the stored value, so text is converted the
        // same way for comparisons as for inserts.
        QCOMPARE(single(*db, QStringLiteral("SELECT COUNT(*) FROM T WHERE V = :V"), params({{"V", text}})).toInt(), 1);
    }

    // Only UTF8 and WIN1252 connections are tried, both on the WIN1252 database that fresh()
    // creates by default.
    void characterOutsideWin1252IsRefused_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<Charset>("connectionCharset");
        for (const QString& target : kTargets) {
            QTest::newRow(qPrintable(target + QStringLiteral(": UTF8 connection"))) << target << Charset::Utf8;
            QTest::newRow(qPrintable(target + QStringLiteral(": WIN1252 connection"))) << target << Charset::Win1252;
        }
    }
    void characterOutsideWin1252IsRefused() {
        QFETCH(Charset, connectionCharset);
        const auto settings = fresh();
        if (!settings) QSKIP("no private Firebird server (KQ_FB_SERVER_HOST is not set)");
        auto db = kq::test::FbTestDatabases::open(*settings, connectionCharset);
        db->execute(QStringLiteral("CREATE TABLE T (V VARCHAR(30))"), {});
        // These letters have no WIN1252 form. Over either connection, the engine refuses them with
        // its own transliteration message.
        const QString error = errorOf([&] { db->execute(QStringLiteral("INSERT INTO T VALUES (:V)"), params({{"V", QStringLiteral("ŁÓDŹ")}})); });
        QVERIFY2(error.contains(QStringLiteral("Cannot transliterate character between character sets")), qPrintable(error));
        // The refused insert leaves the table empty.
        QCOMPARE(single(*db, QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 0);
    }

    void autoCommitAndTransactions_data() { targetRows(); }
    void autoCommitAndTransactions() {
        const auto settings = fresh();
        if (!settings) QSKIP("no private Firebird server (KQ_FB_SERVER_HOST is not set)");
        auto writer = kq::test::FbTestDatabases::open(*settings);
        writer->execute(QStringLiteral("CREATE TABLE T (V INTEGER)"), {});
        // A second connection sees only committed rows, which lets count tell committed writes
        // from pending ones.
        auto reader = kq::test::FbTestDatabases::open(*settings);
        auto count = [&] { return single(*reader, QStringLiteral("SELECT COUNT(*) FROM T")).toInt(); };

        // execute returns the number of rows affected, here 1 for the single INSERT.
        QCOMPARE(writer->execute(QStringLiteral("INSERT INTO T VALUES (1)"), {}), std::int64_t(1));
        QCOMPARE(count(), 1);  // committed on its own

        // A failing statement leaves the earlier ones written.
        QVERIFY(!errorOf([&] { writer->execute(QStringLiteral("INSERT INTO T VALUES ('x')"), {}); }).isEmpty());
        QCOMPARE(count(), 1);

        // Inside an explicit transaction, the writer sees its own new row (count 2) while the
        // reader still sees 1.
        writer->beginTransaction();
        QVERIFY(writer->inTransaction());
        writer->execute(QStringLiteral("INSERT INTO T VALUES (2)"), {});
        QCOMPARE(single(*writer, QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 2);
        QCOMPARE(count(), 1);  // not yet visible elsewhere
        // rollback ends the transaction and drops the row holding 2.
        writer->rollback();
        QVERIFY(!writer->inTransaction());
        QCOMPARE(count(), 1);

        {
            // Transaction opens a transaction on writer for this block. commit makes row 3
            // visible, so rows 1 and 3 are the two counted afterwards.
            kq::sql::Transaction transaction(*writer);
            writer->execute(QStringLiteral("INSERT INTO T VALUES (3)"), {});
            transaction.commit();
        }
        QCOMPARE(count(), 2);
        // An UPDATE with no WHERE touches both rows, so execute returns 2.
        QCOMPARE(writer->execute(QStringLiteral("UPDATE T SET V = V + 10"), {}), std::int64_t(2));
    }

    // A SELECT's rows are read as they are walked, from the database as it was when it ran: rows written
    // meanwhile on the same connection are not seen, and closing the connection ends the walk with an error.
    void streamedSelect_data() { targetRows(); }
    void streamedSelect() {
        const auto settings = fresh();
        if (!settings) QSKIP("no private Firebird server (KQ_FB_SERVER_HOST is not set)");
        auto db = kq::test::FbTestDatabases::open(*settings);
        db->execute(QStringLiteral("CREATE TABLE T (V INTEGER)"), {});
        db->beginTransaction();
        // The 2000 inserts run in one transaction and are committed together before the SELECT
        // starts.
        for (int i = 0; i < 2000; ++i) db->execute(QStringLiteral("INSERT INTO T VALUES (:V)"), params({{"V", i}}));
        db->commit();

        auto rows = db->query(QStringLiteral("SELECT V FROM T"), {});
        Row row;
        // One row is fetched first, so the walk is already under way when the writes below run.
        QVERIFY(rows->fetch(row));
        db->execute(QStringLiteral("INSERT INTO T VALUES (-1)"), {});
        // After the extra row there are 2001 rows, and the UPDATE changes all of them, yet the
        // open walk must still give exactly the 2000 rows it started with.
        QCOMPARE(db->execute(QStringLiteral("UPDATE T SET V = V + 1"), {}), std::int64_t(2001));
        int seen = 1;
        while (rows->fetch(row)) ++seen;
        // seen starts at 1 to count the row fetched before the writes.
        QCOMPARE(seen, 2000);
        // A new query does see the row added during the walk.
        QCOMPARE(single(*db, QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 2001);

        auto open = db->query(QStringLiteral("SELECT V FROM T"), {});
        QVERIFY(open->fetch(row));
        // The connection is closed while a result is still open. The next fetch must throw a
        // kq::Error whose message contains "foi fechada".
        db->close();
        const QString cut = errorOf([&] { open->fetch(row); });
        QVERIFY2(cut.contains(QStringLiteral("foi fechada")), qPrintable(cut));
    }

    void insertReturning_data() { targetRows(); }
    void insertReturning() {
        const auto settings = fresh();
        if (!settings) QSKIP("no private Firebird server (KQ_FB_SERVER_HOST is not set)");
        auto db = kq::test::FbTestDatabases::open(*settings);
        db->execute(QStringLiteral("CREATE TABLE T (CODIGO INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, NOME VARCHAR(20))"), {});
        // RETURNING makes the INSERT yield a row, which single reads. The identity column gives 1
        // to the first insert and 2 to the second.
        QCOMPARE(single(*db, QStringLiteral("INSERT INTO T (NOME) VALUES (:N) RETURNING CODIGO"), params({{"N", "A"}})).toInt(), 1);
        QCOMPARE(single(*db, QStringLiteral("INSERT INTO T (NOME) VALUES (:N) RETURNING CODIGO"), params({{"N", "B"}})).toInt(), 2);
        // A separate connection sees MAX 2, so INSERTs with RETURNING that go through query are
        // committed just as plain executes are.
        auto other = kq::test::FbTestDatabases::open(*settings);
        QCOMPARE(single(*other, QStringLiteral("SELECT MAX(CODIGO) FROM T")).toInt(), 2);
        // RETURNING of an update that changed nothing gives no row.
        QVERIFY(rowsOf(*db, QStringLiteral("UPDATE T SET NOME = 'X' WHERE CODIGO = 99 RETURNING CODIGO")).empty());
    }

    void columnsAndFields_data() { targetRows(); }
    void columnsAndFields() {
        const auto settings = fresh();
        if (!settings) QSKIP("no private Firebird server (KQ_FB_SERVER_HOST is not set)");
        auto db = kq::test::FbTestDatabases::open(*settings);
        db->execute(QStringLiteral("CREATE TABLE ITENS (CODIG CHAR(13), VALOR NUMERIC(15,3), QTD INTEGER, "
                                   "DT DATE, OBS BLOB SUB_TYPE TEXT, F DOUBLE PRECISION)"), {});
        // The lower-case name finds the table that was created unquoted, and the fields come back
        // in column order.
        const auto fields = db->tableFields(QStringLiteral("itens"));
        QCOMPARE(fields.size(), 6);
        QCOMPARE(fields[0].name, QStringLiteral("CODIG"));
        QCOMPARE(fields[0].kind, kq::sql::FieldKind::Text);
        // For CHAR, width is the length (13). For NUMERIC(15,3), width is the precision (15) and
        // decimals is the scale (3).
        QCOMPARE(fields[0].width, 13);
        QCOMPARE(fields[1].kind, kq::sql::FieldKind::Decimal);
        QCOMPARE(fields[1].width, 15);
        QCOMPARE(fields[1].decimals, 3);
        QCOMPARE(fields[2].kind, kq::sql::FieldKind::Integer);
        QCOMPARE(fields[3].kind, kq::sql::FieldKind::Date);
        // A text BLOB is reported as Text, just like CHAR.
        QCOMPARE(fields[4].kind, kq::sql::FieldKind::Text);
        QCOMPARE(fields[5].kind, kq::sql::FieldKind::Float);
        // Asking for the fields of an unknown table throws an error that names the table.
        QVERIFY(errorOf([&] { db->tableFields(QStringLiteral("NAO_EXISTE")); }).contains(QStringLiteral("NAO_EXISTE")));

        // A query's columns() reports the alias CODIGO rather than the column name, and keeps the
        // NUMERIC scale of VALOR.
        auto result = db->query(QStringLiteral("SELECT CODIG AS CODIGO, VALOR FROM ITENS"), {});
        QCOMPARE(result->columns().size(), 2);
        QCOMPARE(result->columns()[0].name, QStringLiteral("CODIGO"));
        QCOMPARE(result->columns()[1].kind, kq::sql::FieldKind::Decimal);
        QCOMPARE(result->columns()[1].decimals, 3);
    }

    void engineMessages_data() { targetRows(); }
    void engineMessages() {
        QFETCH(QString, target);
        const auto settings = fresh();
        if (!settings) QSKIP("no private Firebird server (KQ_FB_SERVER_HOST is not set)");
        auto db = kq::test::FbTestDatabases::open(*settings);
        // Errors carry the engine's own text together with the unknown table's name.
        const QString unknown = errorOf([&] { db->query(QStringLiteral("SELECT * FROM CLIENTES_X"), {}); });
        QVERIFY2(unknown.contains(QStringLiteral("Table unknown")) && unknown.contains(QStringLiteral("CLIENTES_X")),
                 qPrintable(unknown));

        // A copy of working settings that points at a file that does not exist. open must fail
        // with the engine's I/O error naming that path, and leave the connection closed.
        ConnectionSettings missing = *settings;
        missing.database = settings->database + QStringLiteral(".nao-existe.fdb");
        FbConnection absent(missing);
        const QString notFound = errorOf([&] { absent.open(); });
        QVERIFY2(notFound.contains(QStringLiteral("I/O error")) && notFound.contains(missing.database), qPrintable(notFound));
        QVERIFY(!absent.isOpen());

        // Only the server target checks a wrong password. Neither that password nor the real one
        // may appear in this message or in the earlier ones.
        if (target == QLatin1String("server")) {
            ConnectionSettings wrong = *settings;
            wrong.password = QStringLiteral("senha-errada-123");
            FbConnection refused(wrong);
            const QString denied = errorOf([&] { refused.open(); });
            QVERIFY2(denied.contains(QStringLiteral("user name and password")), qPrintable(denied));
            QVERIFY(!denied.contains(wrong.password));
            QVERIFY(!unknown.contains(settings->password) && !notFound.contains(settings->password));
        }
    }

    void targets_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("database");
        // Going by these rows, parseTarget splits the host off at a colon. A path that starts with
        // a Windows drive letter keeps its colon and gets no host, a host may carry /port, and
        // blanks around the text are trimmed.
        QTest::newRow("Windows path") << "C:\\KQ\\ESTOQUE\\NFCE\\BD\\NFCE.FDB" << "" << "C:\\KQ\\ESTOQUE\\NFCE\\BD\\NFCE.FDB";
        QTest::newRow("Unix path") << "/srv/dados/nfce.fdb" << "" << "/srv/dados/nfce.fdb";
        QTest::newRow("host and Windows path") << "LOCALHOST:C:\\KQ\\NFCE.FDB" << "LOCALHOST" << "C:\\KQ\\NFCE.FDB";
        QTest::newRow("host, port and path") << "127.0.0.1/3051:/srv/nfce.fdb" << "127.0.0.1/3051" << "/srv/nfce.fdb";
        QTest::newRow("blanks around") << "  servidor:/a.fdb " << "servidor" << "/a.fdb";
    }
    void targets() {
        QFETCH(QString, target);
        QFETCH(QString, host);
        QFETCH(QString, database);
        const ConnectionSettings settings = kq::firebird::parseTarget(target);
        QCOMPARE(settings.host, host);
        QCOMPARE(settings.database, database);
        // Parts the target text does not give take defaults: user SYSDBA and the database's own
        // character set.
        QCOMPARE(settings.user, QStringLiteral("SYSDBA"));
        QCOMPARE(settings.charset, Charset::DatabaseDefault);
    }

    void charsetNames() {
        // An empty name means the database's own character set. Names match without regard to
        // case, and both win1252 and windows-1252 are accepted.
        QCOMPARE(kq::firebird::charsetFromName(QString()), Charset::DatabaseDefault);
        QCOMPARE(kq::firebird::charsetFromName(QStringLiteral("win1252")), Charset::Win1252);
        QCOMPARE(kq::firebird::charsetFromName(QStringLiteral("windows-1252")), Charset::Win1252);
        QCOMPARE(kq::firebird::charsetFromName(QStringLiteral("UTF-8")), Charset::Utf8);
        QCOMPARE(kq::firebird::charsetFromName(QStringLiteral("none")), Charset::None);
        // A name outside the accepted set throws an error that names it.
        QVERIFY(errorOf([] { kq::firebird::charsetFromName(QStringLiteral("LATIN9")); }).contains(QStringLiteral("LATIN9")));
    }
};

QTEST_GUILESS_MAIN(tst_FbConnection)
#include "tst_fbconnection.moc"

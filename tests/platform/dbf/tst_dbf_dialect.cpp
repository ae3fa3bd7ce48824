/*
 * Tests the FoxPro SQL dialect that a FolderConnection accepts over DBF tables. It covers FoxPro's
 * + and - on text, numbers and dates; fields never written reading as zero or the empty date;
 * writes checked against python3-dbfread; index use; fields named by SQL words; refused
 * constructs; and error messages shown as typed. buildFolder writes three small tables into a
 * temporary directory, and Folder bundles that directory with an open connection and helpers that
 * render results as text. Read-only cases share one Folder made in initTestCase, while cases that
 * write build their own, so the shared tables stay as built.
 */
#include "DbfFixtures.h"
#include "base/Error.h"
#include "dbf/FolderConnection.h"
#include "dbf/FoxDialect.h"
#include "sql/GridText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace kq;
using dbf::FolderConnection;
using dbf::TableFormat;
using sql::Value;

namespace {

// ITENS: a product written in full, one whose numbers and dates were never written (blank) and one with
// zero written; ORDEM: fields named by SQL words; NULOS: a table with null flags.
void buildFolder(const QString& dir) {
    // Record 1 fills every field, record 2 writes only CODIG and DESCR so the rest stay blank, and
    // record 3 writes a zero QUANT. The blankFields cases depend on this split: for example, QUANT
    // = 0 matches both records 2 and 3.
    const QString itens = dir + QStringLiteral("/ITENS.DBF");
    dbf::createTable(itens, TableFormat::FoxPro2,
                     {{QStringLiteral("CODIG"), 'C', 13}, {QStringLiteral("DESCR"), 'C', 20},
                      {QStringLiteral("VALOR"), 'N', 10, 2}, {QStringLiteral("QUANT"), 'N', 8},
                      {QStringLiteral("DTCOM"), 'D'}, {QStringLiteral("DTCAD"), 'D'}},
                     0x03);
    // Decimal(1250, 2) is 12.50. VALOR 12.50 and QUANT 3 are the numbers the operator cases
    // compute with, e.g. QUANT + VALOR * 2 = 3 + 25 = 28.
    test::appendRecord(itens, {"1", "ARROZ", kq::Decimal(1250, 2), 3, QDate(2024, 1, 31), QDate(2024, 1, 1)});
    test::appendRecord(itens, {"2", "NUNCA"});
    test::appendRecord(itens, {"3", "FEIJAO", 2, 0, QDate(2024, 3, 1), QDate(2024, 1, 1)});

    const QString ordem = dir + QStringLiteral("/ORDEM.DBF");
    // Every field name here is an SQL word, so reading and writing this table exercises how such
    // names are taken as fields.
    dbf::createTable(ordem, TableFormat::FoxPro2,
                     {{QStringLiteral("ORDER"), 'C', 5}, {QStringLiteral("GROUP"), 'N', 3}, {QStringLiteral("TO"), 'C', 3},
                      {QStringLiteral("INDEX"), 'N', 2}, {QStringLiteral("SELECT"), 'C', 4}},
                     0x03);
    test::appendRecord(ordem, {"A", 1, "x", 7, "sim"});

    const QString nulos = dir + QStringLiteral("/NULOS.DBF");
    // VALOR and DATA are declared nullable by the fifth value of their specs. Record 1 can
    // therefore store NULL in them, while record 2, which leaves them out, gets blanks. QUANDO is
    // a T field that is never written.
    dbf::createTable(nulos, TableFormat::VisualFoxPro,
                     {{QStringLiteral("ID"), 'N', 3}, {QStringLiteral("VALOR"), 'N', 8, 2, true},
                      {QStringLiteral("DATA"), 'D', 0, 0, true}, {QStringLiteral("QUANDO"), 'T'}},
                     0x03);
    test::appendRecord(nulos, {1, Value(), Value()});
    test::appendRecord(nulos, {2});
}

// Renders a cell so that NULL and the empty date (an invalid QDate) can be told apart from empty
// text in the expected strings.
QString cellText(const Value& v) {
    if (v.isNull()) return QStringLiteral("NULL");
    if (v.holds<QDate>() && !v.get<QDate>().isValid()) return QStringLiteral("{}");
    return v.toText();
}

struct Folder {
    QTemporaryDir dir;
    FolderConnection connection;
    // The connection is built from dir.path(). This works because dir is declared before
    // connection and so is constructed first. The tables are written before open() is called.
    Folder() : connection(FolderConnection::connectionString(dir.path())) {
        buildFolder(dir.path());
        connection.open();
    }
    // Cells are joined by '|' and rows by ';', so two one-column rows read like "2;3".
    QString rows(const QString& statement, const sql::Params& params = {}) {
        auto rs = connection.query(statement, params);
        QStringList rows;
        sql::Row row;
        while (rs->fetch(row)) {
            QStringList cells;
            for (const auto& v : row) cells << cellText(v);
            rows << cells.join(u'|');
        }
        return rows.join(u';');
    }
    // Returns the error as text, so data rows can expect a failure as a plain string next to
    // ordinary results.
    QString rowsOrError(const QString& statement) {
        try {
            return rows(statement);
        } catch (const kq::Error& e) {
            return QStringLiteral("<erro> ") + e.message();
        }
    }
    // Returns an empty string when the statement runs without error, so callers test the message
    // instead of catching.
    QString errorOf(const QString& statement) {
        try {
            connection.execute(statement, {});
        } catch (const kq::Error& e) {
            return e.message();
        }
        return {};
    }
};

// The records of a table as python3-dbfread reads them, one line each, fields joined by "|"; empty with
// the test skipped when dbfread is not there.
QString readWithDbfread(const QString& path) {
    // When runPython yields no output, the function returns an empty string, and the caller takes
    // that as the cue to skip.
    QString error;
    const QByteArray json = test::runPython(QStringLiteral(R"(
import sys, json
import dbfread
rows = []
for r in dbfread.DBF(sys.argv[1], encoding='cp1252'):
    rows.append('|'.join('None' if v is None else str(v) for v in r.values()))
print(json.dumps(rows))
)"),
                                            {path}, &error);
    if (json.isEmpty()) return {};
    QStringList rows;
    // Each JSON string is one record, with None wherever dbfread gives no value. The strings are
    // joined by newlines to match the expected text.
    for (const auto& row : QJsonDocument::fromJson(json).array()) rows << row.toString();
    return rows.join(u'\n');
}

}  // namespace

class TestDbfDialect : public QObject {
    Q_OBJECT
    std::unique_ptr<Folder> folder_;

private Q_SLOTS:
    // One Folder is shared by the read-only cases and lives as long as the test object.
    void initTestCase() { folder_ = std::make_unique<Folder>(); }

    // + and - on each pair of types, with FoxPro's results, over record 1 (written) or 2 (blank).
    void operators_data() {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<int>("record");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text + text keeps the blanks") << "'[' + DESCR + ']'" << 1 << "[ARROZ               ]";
        QTest::newRow("ALLTRIM() + text") << "ALLTRIM(DESCR) + ' (X)'" << 1 << "ARROZ (X)";
        QTest::newRow("text - text moves the blanks") << "'[' + (DESCR - '|') + ']'" << 1 << "[ARROZ|               ]";
        QTest::newRow("text - text literals") << "('ab  ' - 'cd') + ']'" << 1 << "abcd  ]";
        // On record 1, VALOR is 12.50 and QUANT is 3, so 12.5 + 3 gives 15.5, compared as toText
        // renders it.
        QTest::newRow("number + number") << "VALOR + QUANT" << 1 << "15.5";
        QTest::newRow("number - number") << "VALOR - 0.5" << 1 << "12";
        QTest::newRow("integers stay whole") << "QUANT + 1" << 1 << "4";
        QTest::newRow("* before +") << "QUANT + VALOR * 2" << 1 << "28";
        QTest::newRow("parentheses") << "(QUANT + 1) * 2" << 1 << "8";
        QTest::newRow("unary minus") << "-QUANT + 10" << 1 << "7";
        QTest::newRow("minus a negative") << "10 - -QUANT" << 1 << "13";
        QTest::newRow("left to right") << "QUANT - 1 - 1" << 1 << "1";
        // 10 / 4 gives 2.5 rather than 2, so division is decimal even between integer literals.
        QTest::newRow("decimal division") << "10 / 4 + 1" << 1 << "3.5";
        QTest::newRow("inside a function") << "STR(QUANT + 1, 3)" << 1 << "  4";
        QTest::newRow("CASE ... END + number") << "CASE WHEN QUANT > 1 THEN QUANT ELSE 0 END + 1" << 1 << "4";
        QTest::newRow("subquery - number") << "(SELECT COUNT(*) FROM ITENS) - 1" << 1 << "2";
        QTest::newRow("+ before a comparison") << "IIF(QUANT + 1 = 4, 'sim', 'não')" << 1 << "sim";
        // This parses as 'OZ!' $ (DESCR - '!'). The blanks of DESCR move behind the '!', giving
        // "ARROZ!" followed by blanks, which contains "OZ!", so the result is 1.
        QTest::newRow("- before $") << "'OZ!' $ DESCR - '!'" << 1 << "1";
        QTest::newRow("date + number") << "DTCOM + 1" << 1 << "2024-02-01";
        QTest::newRow("number + date") << "1 + DTCOM" << 1 << "2024-02-01";
        QTest::newRow("date - number") << "DTCOM - 31" << 1 << "2023-12-31";
        QTest::newRow("date + number in a function") << "DTOS(DTCOM + 30)" << 1 << "20240301";
        // DTCOM 2024-01-31 minus DTCAD 2024-01-01 is 30 days.
        QTest::newRow("date - date is days") << "DTCOM - DTCAD" << 1 << "30";
        QTest::newRow("date literal - field") << "{^2024-03-01} - DTCOM" << 1 << "30";
        // GOMONTH(DTCOM, 1) gives 2024-02-29, which is 29 days after DTCOM.
        QTest::newRow("date function - field") << "GOMONTH(DTCOM, 1) - DTCOM" << 1 << "29";
        QTest::newRow("date told by its value") << "IIF(.T., DTCOM, DTCAD) + 1" << 1 << "2024-02-01";
        // A date-time plus a number adds seconds: 08:00:00 plus 90 is 08:01:30.
        QTest::newRow("date-time + seconds") << "CTOT('01/31/2024 08:00:00') + 90" << 1 << "2024-01-31 08:01:30";
        QTest::newRow("date-time - date-time is seconds")
            << "CTOT('01/31/2024 08:00:00') - CTOT('01/31/2024 07:00:00')" << 1 << "3600";
        QTest::newRow("NULL + number") << "QUANT + NULL" << 1 << "NULL";
        QTest::newRow("NULL + text") << "NULL + 'x'" << 1 << "NULL";
        // On record 2 the blank VALOR counts as 0, so VALOR + 1 is 1; likewise QUANT * 2 is 0.
        QTest::newRow("blank number + number") << "VALOR + 1" << 2 << "1";
        QTest::newRow("blank number * number") << "QUANT * 2" << 2 << "0";
        QTest::newRow("empty date + number stays empty") << "EMPTY(DTCOM + 1)" << 2 << "1";
        // Subtracting a date from the empty date gives 0 rather than a day count.
        QTest::newRow("difference with the empty date") << "DTCOM - {^2024-01-01}" << 2 << "0";
        // Type mismatches raise an error. The expected text is the single line of the message that
        // operators() keeps.
        QTest::newRow("text + number") << "DESCR + 1" << 1 << "<erro> Tipos incompatíveis no operador +: texto + número.";
        QTest::newRow("number - text") << "QUANT - 'a'" << 1 << "<erro> Tipos incompatíveis no operador -: número - texto.";
        QTest::newRow("date + date") << "DTCOM + DTCAD" << 1 << "<erro> Tipos incompatíveis no operador +: data + data.";
        QTest::newRow("text - date") << "'x' - DTCOM" << 1 << "<erro> Tipos incompatíveis no operador -: texto - data.";
        QTest::newRow("number - date") << "1 - DTCOM" << 1 << "<erro> Tipos incompatíveis no operador -: número - data.";
    }
    void operators() {
        QFETCH(QString, expression);
        QFETCH(int, record);
        QFETCH(QString, expected);
        // rowid picks the record by its number in the file, here 1 or 2.
        QString got = folder_->rowsOrError(QStringLiteral("SELECT %1 FROM ITENS WHERE rowid = %2").arg(expression).arg(record));
        // Only the second line of an error message is compared, prefixed again with "<erro> ", so
        // the expected strings hold just that line.
        if (got.startsWith(QStringLiteral("<erro>"))) got = got.section(u'\n', 1, 1).prepend(QStringLiteral("<erro> "));
        QCOMPARE(got, expected);
    }

    // A field never written is 0 or the empty date, on every path: scan, hash index, ORDER BY, GROUP BY.
    void blankFields_data() {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("rows");
        // The same condition is run both as a plain comparison and wrapped as QUANT + 0, the two
        // paths the row names call index and scan. Both must find records 2 and 3.
        QTest::newRow("= 0 by index") << "SELECT rowid FROM ITENS WHERE QUANT = 0" << "2;3";
        QTest::newRow("= 0 by scan") << "SELECT rowid FROM ITENS WHERE QUANT + 0 = 0" << "2;3";
        QTest::newRow("VALOR = 0") << "SELECT rowid FROM ITENS WHERE VALOR = 0" << "2";
        QTest::newRow("VALOR < 3") << "SELECT rowid FROM ITENS WHERE VALOR < 3" << "2;3";
        QTest::newRow("DTCOM <> a date") << "SELECT rowid FROM ITENS WHERE DTCOM <> {^2024-01-31}" << "2;3";
        QTest::newRow("DTCOM = {} by index") << "SELECT rowid FROM ITENS WHERE DTCOM = {}" << "2";
        QTest::newRow("empty date before every date") << "SELECT rowid FROM ITENS WHERE DTCOM < {^1900-01-01}" << "2";
        QTest::newRow("not NULL") << "SELECT COUNT(*) FROM ITENS WHERE VALOR IS NULL OR DTCOM IS NULL" << "0";
        QTest::newRow("EMPTY()") << "SELECT rowid FROM ITENS WHERE EMPTY(VALOR) AND EMPTY(DTCOM) AND EMPTY(QUANT)" << "2";
        QTest::newRow("NVL keeps them") << "SELECT NVL(VALOR, -1), NVL(QUANT, -1) FROM ITENS WHERE rowid = 2" << "0|0";
        // The empty date sorts before every date, so record 2 comes first. Under VALOR DESC, its
        // blank 0 comes last.
        QTest::newRow("ORDER BY date") << "SELECT rowid FROM ITENS ORDER BY DTCOM" << "2;1;3";
        QTest::newRow("ORDER BY number") << "SELECT rowid FROM ITENS ORDER BY VALOR DESC" << "1;3;2";
        // GROUP BY puts the blank QUANT of record 2 and the written 0 of record 3 into one group
        // of 2.
        QTest::newRow("GROUP BY number") << "SELECT QUANT, COUNT(*) FROM ITENS GROUP BY QUANT" << "0|2;3|1";
        QTest::newRow("GROUP BY date") << "SELECT DTCAD, COUNT(*) FROM ITENS GROUP BY DTCAD" << "{}|1;2024-01-01|2";
        // Blanks count as values here: DTCOM has the empty date plus two dates, and VALOR has 0,
        // 12.50 and 2, giving 3 distinct values each.
        QTest::newRow("DISTINCT") << "SELECT COUNT(DISTINCT DTCOM), COUNT(DISTINCT VALOR) FROM ITENS" << "3|3";
        QTest::newRow("DTOC of the empty date") << "SELECT DTOC(DTCOM), YEAR(DTCOM) FROM ITENS WHERE rowid = 2" << "  /  /    |0";
        QTest::newRow("CTOD of a blank text") << "SELECT COUNT(*) FROM ITENS WHERE DTCOM = CTOD('  /  /    ')" << "1";
        QTest::newRow("null flags hold NULL") << "SELECT ID FROM NULOS WHERE VALOR IS NULL AND DATA IS NULL" << "1";
        // Record 2 of NULOS leaves the null flags clear, so its fields read as blanks: 0.00, the
        // empty date and an empty QUANDO.
        QTest::newRow("null flags clear: blank") << "SELECT ID, VALOR, DATA, QUANDO FROM NULOS WHERE VALOR = 0" << "2|0.00|{}|";
    }
    void blankFields() {
        QFETCH(QString, statement);
        QFETCH(QString, rows);
        QString got;
        try {
            got = folder_->rows(statement);
        } catch (const kq::Error& e) {
            // On failure the translated statement is printed as well, which the error messages
            // themselves keep out.
            QFAIL(qPrintable(e.message() + QStringLiteral("\nTraduzido: ") + dbf::translateFoxSql(statement)));
        }
        QCOMPARE(got, rows);
    }

    // The empty date reaches callers as an invalid QDate (not NULL), the grids as an empty cell, and a
    // blank number as zero.
    void blankValuesForCallers() {
        // DTCOM + 0 on the empty date must also come back as empty text, not as a date or NULL.
        auto rs = folder_->connection.query(QStringLiteral("SELECT DTCOM, VALOR, DTCOM + 0 FROM ITENS WHERE rowid = 2"), {});
        sql::Row row;
        QVERIFY(rs->fetch(row));
        QVERIFY(!row[0].isNull());
        QVERIFY(row[0].holds<QDate>());
        QVERIFY(!row[0].get<QDate>().isValid());
        QCOMPARE(sql::gridText(row[0]), QString());
        QCOMPARE(row[1].toDecimal(), kq::Decimal());
        QVERIFY(!row[1].isNull());
        QCOMPARE(row[2].toText(), QString());
    }

    // Statements that write, checked in the file with python3-dbfread (None: a blank field).
    void updatesWrite_data() {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("records");
        QTest::newRow("text + text") << "UPDATE ITENS SET DESCR = ALLTRIM(DESCR) + ' (X)'"
                                     << "1|ARROZ (X)|12.5|3|2024-01-31|2024-01-01\n2|NUNCA (X)|None|None|None|None\n"
                                        "3|FEIJAO (X)|2.0|0|2024-03-01|2024-01-01";
        QTest::newRow("blank number + 1") << "UPDATE ITENS SET QUANT = QUANT + 1"
                                          << "1|ARROZ|12.5|4|2024-01-31|2024-01-01\n2|NUNCA|None|1|None|None\n"
                                             "3|FEIJAO|2.0|1|2024-03-01|2024-01-01";
        // WHERE VALOR < 13 takes all three records, since the blank VALOR counts as 0. Record 2
        // then stores -0.5, while its empty DTCOM plus 1 stays blank (None).
        QTest::newRow("date + days, the empty date kept blank")
            << "UPDATE ITENS SET DTCOM = DTCOM + 1, VALOR = VALOR - 0.5 WHERE VALOR < 13"
            << "1|ARROZ|12.0|3|2024-02-01|2024-01-01\n2|NUNCA|-0.5|None|None|None\n3|FEIJAO|1.5|0|2024-03-02|2024-01-01";
        // updatesWrite binds P to "RRO", so only ARROZ matches '%RRO%' and only record 1's DTCAD
        // changes.
        QTest::newRow("LIKE with + and a parameter") << "UPDATE ITENS SET DTCAD = {^2025-05-05} WHERE DESCR LIKE '%' + :P + '%'"
                                                      << "1|ARROZ|12.5|3|2024-01-31|2025-05-05\n2|NUNCA|None|None|None|None\n"
                                                         "3|FEIJAO|2.0|0|2024-03-01|2024-01-01";
    }
    void updatesWrite() {
        QFETCH(QString, statement);
        QFETCH(QString, records);
        // A fresh Folder is built for each row, so every UPDATE starts from the tables buildFolder
        // wrote and the shared folder_ is left untouched.
        Folder folder;
        sql::Params params;
        // The parameter is bound only when the statement names one. Looking for ':' is enough for
        // these rows.
        if (statement.contains(u':')) params.set(QStringLiteral("P"), QStringLiteral("RRO"));
        folder.connection.execute(statement, params);
        const QString read = readWithDbfread(folder.dir.filePath(QStringLiteral("ITENS.DBF")));
        // An empty reading means dbfread did not run. The comparison needs its independent reading
        // of the file, so the row is skipped.
        if (read.isEmpty()) QSKIP("python3-dbfread is not usable");
        QCOMPARE(read, records);
    }

    // A type mismatch in an UPDATE fails it and writes nothing.
    void mismatchWritesNothing() {
        Folder folder;
        // DESCR + QUANT is text + number. After the failure, every DESCR must still hold its old
        // value.
        const QString message = folder.errorOf(QStringLiteral("UPDATE ITENS SET DESCR = DESCR + QUANT"));
        QVERIFY2(message.contains(QStringLiteral("Tipos incompatíveis no operador +: texto + número")), qPrintable(message));
        // ALLTRIM strips the padding, so the names compare as they were written.
        QCOMPARE(folder.rows(QStringLiteral("SELECT ALLTRIM(DESCR) FROM ITENS")), QStringLiteral("ARROZ;NUNCA;FEIJAO"));
    }

    // A plain FIELD = value still goes through the hash index, also beside FoxPro's operators.
    void equalityKeepsTheIndex_data() {
        QTest::addColumn<QString>("statement");
        QTest::newRow("SELECT") << "EXPLAIN QUERY PLAN SELECT DESCR + 'x' FROM ITENS WHERE CODIG = '1'";
        QTest::newRow("UPDATE") << "EXPLAIN QUERY PLAN UPDATE ITENS SET QUANT = QUANT + 1 WHERE CODIG = :P";
    }
    void equalityKeepsTheIndex() {
        QFETCH(QString, statement);
        sql::Params params;
        params.set(QStringLiteral("P"), QStringLiteral("1"));
        // The plan is fetched as rows like any SELECT. The parameter is set for every row but used
        // only by the UPDATE.
        const QString plan = folder_->rows(statement, params);
        QVERIFY2(plan.contains(QStringLiteral("INDEX 1:")), qPrintable(plan));
    }

    // Fields named by SQL words, where FoxPro takes them: after the alias, and as targets of SET and INSERT.
    void fieldsNamedBySqlWords() {
        // This case uses its own Folder because its UPDATE and INSERT change ORDEM.
        Folder folder;
        // Text fields come back padded to their widths: ORDER 5, TO 3, SELECT 4.
        QCOMPARE(folder.rows(QStringLiteral("SELECT O.ORDER, O.GROUP, O.TO, O.INDEX, O.SELECT FROM ORDEM O")),
                 QStringLiteral("A    |1|x  |7|sim "));
        QCOMPARE(folder.rows(QStringLiteral("SELECT ORDEM.GROUP + 1 FROM ORDEM WHERE ORDEM.ORDER = 'A'")),
                 QStringLiteral("2"));
        // The only record's SELECT field holds "sim", so its GROUP becomes 2 and its TO becomes
        // 'y'.
        folder.connection.execute(QStringLiteral("UPDATE ORDEM SET GROUP = ORDEM.GROUP + 1, TO = 'y' WHERE ORDEM.SELECT = 'sim'"), {});
        // TO is left out, so the new record's TO reads back as three blanks.
        folder.connection.execute(QStringLiteral("INSERT INTO ORDEM (ORDER, GROUP, INDEX) VALUES ('B', 5, 1)"), {});
        QCOMPARE(folder.rows(QStringLiteral("SELECT O.ORDER, O.GROUP, O.TO, O.INDEX FROM ORDEM O ORDER BY O.ORDER")),
                 QStringLiteral("A    |2|y  |7;B    |5|   |1"));
    }

    void notSupported_data() {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("what");
        QTest::newRow("INTO CURSOR") << "SELECT * FROM ITENS INTO CURSOR C" << "INTO CURSOR";
        QTest::newRow("INTO TABLE") << "SELECT * FROM ITENS INTO TABLE X" << "INTO TABLE";
        QTest::newRow("INTO ARRAY") << "SELECT rowid FROM ITENS INTO ARRAY aCod" << "INTO ARRAY";
        // Table names that look like paths are refused, whether quoted or bare, with or without a
        // slash after the drive. The name appears in the message as typed.
        QTest::newRow("Windows path in quotes") << "SELECT * FROM \"C:\\X\\Y.DBF\"" << "caminho como nome de tabela ('C:\\X\\Y.DBF')";
        QTest::newRow("relative path in quotes") << "SELECT * FROM 'x/y.dbf'" << "caminho como nome de tabela ('x/y.dbf')";
        QTest::newRow("bare path") << "DELETE FROM C:\\X\\ITENS WHERE .T." << "caminho como nome de tabela (C:\\X\\ITENS)";
        QTest::newRow("drive without a slash") << "SELECT * FROM C:ITENS" << "caminho como nome de tabela (C:ITENS)";
        QTest::newRow("path in a join") << "SELECT * FROM ITENS JOIN '../ORDEM' ON .T." << "caminho como nome de tabela";
    }
    void notSupported() {
        QFETCH(QString, statement);
        QFETCH(QString, what);
        const QString message = folder_->errorOf(statement);
        // Both the general "Não suportado" and the specific construct must appear in the message.
        QVERIFY2(message.contains(QStringLiteral("Não suportado")) && message.contains(what), qPrintable(message));
    }

    // Errors show the statement as it was typed and the FoxPro names, never the translation's.
    void errorsAsTyped_data() {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("message");
        // The padded code and the extra blanks after * must reach the message unchanged.
        QTest::newRow("unknown field, padded code")
            << "SELECT *   FROM ITENS WHERE CODIG = '    1' AND NADA = 1" << "O campo NADA não existe";
        QTest::newRow("LEFT") << "SELECT LEFT(DESCR) FROM ITENS" << "Número errado de argumentos na função LEFT()";
        QTest::newRow("BETWEEN") << "SELECT * FROM ITENS WHERE BETWEEN(VALOR, 1)" << "na função BETWEEN()";
        QTest::newRow("type mismatch") << "SELECT DESCR + 1 FROM ITENS" << "Tipos incompatíveis no operador +";
        QTest::newRow("unsupported, blanks kept") << "SELECT  2 ** 3  FROM ITENS" << "potência";
        QTest::newRow("syntax") << "SELECT CODIG,, DESCR FROM ITENS WHERE CODIG = 'A  '" << "Erro de sintaxe perto de \",\"";
    }
    void errorsAsTyped() {
        QFETCH(QString, statement);
        QFETCH(QString, message);
        const QString got = folder_->errorOf(statement);
        QVERIFY2(got.contains(message), qPrintable(got));
        // The statement must follow "Comando: " exactly as typed, blanks included.
        QVERIFY2(got.contains(QStringLiteral("Comando: ") + statement), qPrintable(got));
        // None of these words appears in the typed statements, so the message must contain none of
        // them.
        for (const char* internal : {"FOX_", "COLLATE", "rowid", "LIMIT"})
            QVERIFY2(!got.contains(QLatin1String(internal)), qPrintable(got));
    }
};

QTEST_GUILESS_MAIN(TestDbfDialect)
#include "tst_dbf_dialect.moc"

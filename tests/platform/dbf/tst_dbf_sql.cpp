/*
 * Tests the FoxPro SQL dialect and the write path of FolderConnection over DBF files built in a
 * temporary directory. buildFolder writes a FoxPro 2 ITENS table with a memo and a dBase III
 * filanca.dbf, each with one record appended as deleted. Most slots construct a fresh Folder so
 * writes never leak between tests. Results are compared as text from test::rowsText: columns
 * joined by '|', rows by ';'. The tests cover translation, error messages, parameters, writes with
 * rollback on failure, transactions, the index, table listing and code-page sort order.
 */
#include "DbfFixtures.h"
#include "RowsText.h"
#include "base/Error.h"
#include "dbf/FolderConnection.h"
#include "dbf/FoxDialect.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kq;
using dbf::FieldSpec;
using dbf::FolderConnection;
using dbf::TableFormat;
using sql::Value;

namespace {

// Right-aligns n in 13 characters, the width of CODIG, so code(1) is twelve blanks followed by
// "1". Leading blanks are part of the key.
QString code(int n) { return QStringLiteral("%1").arg(n, 13); }

// ITENS (products) and FILANCA (movements) with a few deleted rows and a memo.
void buildFolder(const QString& dir) {
    const QString itens = dir + QStringLiteral("/ITENS.DBF");
    dbf::createTable(itens, TableFormat::FoxPro2,
                     {{QStringLiteral("CODIG"), 'C', 13}, {QStringLiteral("DESCR"), 'C', 20},
                      {QStringLiteral("SALDO"), 'N', 12, 3}, {QStringLiteral("VENDA"), 'N', 10, 2},
                      {QStringLiteral("DTCAD"), 'D'}, {QStringLiteral("ATIVO"), 'L'}, {QStringLiteral("OBS"), 'M'}},
                     0x03);
    const QList<QList<Value>> products = {
        {code(1), "AÇÚCAR", 0, kq::Decimal(450, 2), QDate(2021, 3, 1), true, "doce"},
        {code(2), "ÉCLAIR", 0, kq::Decimal(1000, 2), QDate(2021, 3, 2), true, ""},
        {code(3), "ARROZ", 0, kq::Decimal(2599, 2), QDate(2020, 12, 31), false, "grão longo"},
        {code(4), "FEIJÃO", 0, kq::Decimal(899, 2), Value(), true, ""},
        {code(5), "APAGADO", 0, 1, QDate(2021, 1, 1), true, ""},
    };
    // Only the fifth product (APAGADO) is appended as deleted, so queries over ITENS see four rows
    // while the file holds five.
    for (int i = 0; i < products.size(); ++i) test::appendRecord(itens, products[i], i == 4);
    // The lower-case file name checks that table lookup and listing handle names in any case.
    const QString filanca = dir + QStringLiteral("/filanca.dbf");
    dbf::createTable(filanca, TableFormat::DBase3,
                     {{QStringLiteral("CODIG"), 'C', 13}, {QStringLiteral("NRNF"), 'C', 6},
                      {QStringLiteral("TIPO"), 'C', 1}, {QStringLiteral("QUANT"), 'N', 12, 3},
                      {QStringLiteral("DTMOV"), 'D'}},
                     0x03);
    const QList<QList<Value>> moves = {
        {code(1), "000001", "E", 10, QDate(2021, 3, 1)},  {code(1), "000002", "S", 3, QDate(2021, 3, 5)},
        {code(2), "000001", "E", 5, QDate(2021, 3, 1)},   {code(3), "000003", "E", kq::Decimal(25, 1), QDate(2021, 4, 1)},
        {code(1), "000004", "S", 100, QDate(2021, 4, 2)}, {code(3), "000005", "S", 1, QDate(2021, 4, 3)},
    };
    // The fifth movement (code 1, 000004, an exit of 100) is deleted. So code 1 sums to 10 + 3 =
    // 13, code 2 to 5, and code 3 to 2.5 + 1 = 3.5.
    for (int i = 0; i < moves.size(); ++i) test::appendRecord(filanca, moves[i], i == 4);
}

struct Folder {
    QTemporaryDir dir;
    FolderConnection connection;
    Folder() : connection(FolderConnection::connectionString(dir.path())) {
        buildFolder(dir.path());
        connection.open();
    }
    // Params default to empty, for statements without placeholders.
    QString rows(const QString& statement, const sql::Params& params = {}) {
        auto rs = connection.query(statement, params);
        return test::rowsText(*rs);
    }
};

}  // namespace

class TestDbfSql : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // FoxPro statements, as the tools write them, and the rows they give.
    void dialect_data() {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("rows");
        QTest::newRow("deleted rows invisible") << "SELECT COUNT(*) FROM ITENS" << "4";
        QTest::newRow("table with .dbf") << "SELECT COUNT(*) FROM itens.dbf" << "4";
        // NRNF 000005 is the sixth record in the file. The deleted fifth record still takes a
        // number, so rowid is the file position rather than a count of visible rows.
        QTest::newRow("rowid is record number") << "SELECT rowid FROM FILANCA WHERE NRNF = '000005'" << "6";
        QTest::newRow("= ignores trailing blanks") << "SELECT ALLTRIM(DESCR) FROM ITENS WHERE DESCR = 'ARROZ'" << "ARROZ";
        QTest::newRow("== is exact") << "SELECT COUNT(*) FROM ITENS WHERE DESCR == 'ARROZ'" << "0";
        QTest::newRow("== padded") << "SELECT COUNT(*) FROM ITENS WHERE DESCR == PADR('ARROZ', 20)" << "1";
        QTest::newRow("# and <>") << "SELECT COUNT(*) FROM ITENS WHERE DESCR # 'ARROZ' AND DESCR <> 'ÉCLAIR'" << "2";
        QTest::newRow("!= with function") << "SELECT COUNT(*) FROM ITENS WHERE UPPER(DESCR) != 'ARROZ'" << "3";
        QTest::newRow("logical literals") << "SELECT COUNT(*) FROM ITENS WHERE ATIVO = .T." << "3";
        QTest::newRow(".F. and .AND.") << "SELECT COUNT(*) FROM ITENS WHERE ATIVO = .F. .AND. VENDA > 1" << "1";
        QTest::newRow("strict date") << "SELECT ALLTRIM(DESCR) FROM ITENS WHERE DTCAD = {^2021-03-02}" << "ÉCLAIR";
        QTest::newRow("date range") << "SELECT COUNT(*) FROM FILANCA WHERE DTMOV BETWEEN {^2021-03-01} AND {^2021-03-31}" << "3";
        QTest::newRow("empty date") << "SELECT ALLTRIM(DESCR) FROM ITENS WHERE EMPTY(DTCAD)" << "FEIJÃO";
        QTest::newRow("CTOD") << "SELECT COUNT(*) FROM ITENS WHERE DTCAD >= CTOD('03/01/2021')" << "2";
        QTest::newRow("DTOC DTOS") << "SELECT DTOC(DTCAD), DTOS(DTCAD) FROM ITENS WHERE rowid = 1" << "03/01/2021|20210301";
        QTest::newRow("YEAR MONTH DAY") << "SELECT YEAR(DTCAD), MONTH(DTCAD), DAY(DTCAD) FROM ITENS WHERE rowid = 3" << "2020|12|31";
        QTest::newRow("$ contained") << "SELECT ALLTRIM(DESCR) FROM ITENS WHERE 'RR' $ DESCR" << "ARROZ";
        QTest::newRow("decimal division") << "SELECT 10/4 FROM ITENS WHERE rowid = 1" << "2.5";
        // 000004 is deleted, so the second row after 000005 is 000003.
        QTest::newRow("TOP n") << "SELECT TOP 2 NRNF FROM FILANCA ORDER BY NRNF DESC" << "000005;000003";
        QTest::newRow("LIKE case-sensitive") << "SELECT COUNT(*) FROM ITENS WHERE DESCR LIKE 'arr%'" << "0";
        QTest::newRow("LIKE") << "SELECT COUNT(*) FROM ITENS WHERE DESCR LIKE 'ARR%'" << "1";
        QTest::newRow("UPPER LOWER accents") << "SELECT LOWER(ALLTRIM(DESCR)), UPPER('ação') FROM ITENS WHERE rowid = 1"
                                             << "açúcar|AÇÃO";
        // Ordering follows the code-page bytes of the stored text, so accented capitals sort after
        // every unaccented letter.
        QTest::newRow("machine order cp1252") << "SELECT LEFT(DESCR, 2) FROM ITENS ORDER BY DESCR" << "AR;AÇ;FE;ÉC";
        QTest::newRow("SUBSTR LEFT RIGHT LEN") << "SELECT SUBSTR(DESCR, 2, 3), RIGHT(ALLTRIM(DESCR), 2), LEN(DESCR) FROM ITENS WHERE rowid = 3"
                                               << "RRO|OZ|20";
        QTest::newRow("PADL PADR STR VAL") << "SELECT PADL('7', 3, '0'), PADR('a', 3) || '|', STR(2.5, 5, 1), VAL('12.5abc') + 1 FROM ITENS WHERE rowid = 1"
                                           << "007|a  ||  2.5|13.5";
        // With no width, STR pads to ten characters. -0.5 rounds away from zero to -1, and 2.345
        // to 2.35.
        QTest::newRow("STR rounds half away") << "SELECT STR(2.345, 6, 2), STR(-0.5) FROM ITENS WHERE rowid = 1" << "  2.35|        -1";
        QTest::newRow("AT STRTRAN REPLICATE SPACE") << "SELECT AT('R', 'ARROZ'), STRTRAN('a-b-c', '-', '+'), REPLICATE('ab', 2), LEN(SPACE(4)) FROM ITENS WHERE rowid = 1"
                                                    << "2|a+b+c|abab|4";
        QTest::newRow("IIF NVL INLIST") << "SELECT IIF(ATIVO, 'S', 'N'), NVL(NULL, 'x'), INLIST(rowid, 1, 3) FROM ITENS WHERE rowid IN (1, 3)"
                                        << "S|x|1;N|x|1";
        QTest::newRow("BETWEEN function") << "SELECT COUNT(*) FROM ITENS WHERE BETWEEN(VENDA, 5, 10)" << "2";
        QTest::newRow("DELETED()") << "SELECT COUNT(*) FROM ITENS WHERE !DELETED()" << "4";
        QTest::newRow("double-quoted string") << "SELECT COUNT(*) FROM ITENS WHERE DESCR = \"ARROZ\"" << "1";
        QTest::newRow("strings untouched") << "SELECT '.T. {} $ == a/b' FROM ITENS WHERE rowid = 1" << ".T. {} $ == a/b";
        QTest::newRow("&& comment") << "SELECT COUNT(*) FROM ITENS && .T. $ nothing\n" << "4";
        QTest::newRow("sum group by") << "SELECT CODIG, SUM(QUANT) FROM FILANCA GROUP BY CODIG ORDER BY CODIG"
                                      << code(1) + "|13;" + code(2) + "|5;" + code(3) + "|3.5";
        QTest::newRow("IN list on index") << "SELECT COUNT(*) FROM FILANCA WHERE CODIG IN ('" + code(1) + "', '" + code(3) + "')" << "4";
        QTest::newRow("two equalities") << "SELECT QUANT FROM FILANCA WHERE NRNF = '000002' AND CODIG = '" + code(1) + "'" << "3.000";
        // Only the visible exits join: 000002 for code 1 and 000005 for code 3. The deleted 000004
        // drops out.
        QTest::newRow("join") << "SELECT ALLTRIM(I.DESCR), F.QUANT FROM ITENS I JOIN FILANCA F ON F.CODIG = I.CODIG WHERE F.TIPO = 'S' ORDER BY F.NRNF"
                              << "AÇÚCAR|3.000;ARROZ|1.000";
        QTest::newRow("memo") << "SELECT OBS FROM ITENS WHERE rowid = 3" << "grão longo";
        QTest::newRow("numbers keep decimals") << "SELECT VENDA, QUANT FROM ITENS, FILANCA WHERE ITENS.rowid = 1 AND FILANCA.rowid = 4"
                                               << "4.50|2.500";
    }
    void dialect() {
        QFETCH(QString, statement);
        QFETCH(QString, rows);
        Folder folder;
        QString got;
        try {
            got = folder.rows(statement);
        } catch (const kq::Error& e) {
            // On failure the message carries the translated statement, so a maintainer can see
            // what the dialect produced from the FoxPro text.
            QFAIL(qPrintable(e.message() + QStringLiteral("\nTranslated: ") + dbf::translateFoxSql(statement)));
        }
        QCOMPARE(got, rows);
    }

    void unsupportedStatements_data() {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("message");
        QTest::newRow("FoxPro command") << "PACK" << "PACK";
        QTest::newRow("macro") << "SELECT &campo FROM ITENS" << "macro";
        QTest::newRow("power") << "SELECT 2 ** 3 FROM ITENS" << "potência";
        QTest::newRow("bad date") << "SELECT {^2021-02-30} FROM ITENS" << "data inválida";
        QTest::newRow("missing table") << "SELECT * FROM NADA" << "tabela NADA não existe";
        QTest::newRow("missing parameter") << "SELECT * FROM ITENS WHERE CODIG = :COD" << ":COD";
        QTest::newRow("SQL error") << "SELEC 1" << "sintaxe";
    }
    void unsupportedStatements() {
        QFETCH(QString, statement);
        QFETCH(QString, message);
        Folder folder;
        try {
            folder.connection.execute(statement, {});
            QFAIL("the statement ran");
        } catch (const kq::Error& e) {
            // Each statement must raise kq::Error. Only a fragment of the message is checked,
            // ignoring case.
            QVERIFY2(e.message().contains(message, Qt::CaseInsensitive), qPrintable(e.message()));
        }
    }

    void namedParameters() {
        Folder folder;
        sql::Params params;
        params.set(QStringLiteral("cod"), code(1));
        params.set(QStringLiteral("DESDE"), QDate(2021, 3, 2));
        params.set(QStringLiteral("MIN"), kq::Decimal(25, 1));
        // Parameter names match regardless of case, since cod is set but :COD is used. For code 1,
        // 000001 fails the date and 000004 is deleted, leaving only 000002.
        QCOMPARE(folder.rows("SELECT NRNF FROM FILANCA WHERE CODIG = :COD AND DTMOV >= :DESDE AND QUANT >= :MIN", params),
                 QStringLiteral("000002"));
        // A code without its leading blanks is another code; trailing blanks do not matter.
        params.set(QStringLiteral("cod"), QString(code(2) + QStringLiteral("   ")));
        QCOMPARE(folder.rows("SELECT COUNT(*) FROM FILANCA WHERE CODIG = :COD", params), QStringLiteral("1"));
        params.set(QStringLiteral("cod"), QStringLiteral("2"));
        // "2" lacks the leading blanks of code(2), so it matches nothing.
        QCOMPARE(folder.rows("SELECT COUNT(*) FROM FILANCA WHERE CODIG = :COD", params), QStringLiteral("0"));
    }

    void writes() {
        Folder folder;
        auto& c = folder.connection;
        QCOMPARE(c.execute("INSERT INTO ITENS (CODIG, DESCR, SALDO, VENDA, DTCAD, ATIVO, OBS) VALUES "
                           "('         6', 'PÃO', 1.2345, 0.125, CTOD('12/25/2021'), .T., 'quentinho')", {}),
                 1);
        // The new row is record 6 after the five existing ones. SALDO 1.2345 is rounded to three
        // decimals and VENDA 0.125 to two (0.13), while DESCR is padded to its 20-character width.
        QCOMPARE(folder.rows("SELECT rowid, DESCR, SALDO, VENDA, DTCAD, ATIVO, OBS FROM ITENS WHERE CODIG = '         6'"),
                 QStringLiteral("6|PÃO                 |1.235|0.13|2021-12-25|T|quentinho"));
        QCOMPARE(c.execute("UPDATE ITENS SET SALDO = SALDO + 1 WHERE ATIVO", {}), 4);
        // Four active rows gain 1: three from 0 to 1 and PÃO from 1.235 to 2.235, giving 5.235.
        // ARROZ is inactive and stays 0.
        QCOMPARE(folder.rows("SELECT SUM(SALDO) FROM ITENS"), QStringLiteral("5.235"));
        QCOMPARE(c.execute("DELETE FROM FILANCA WHERE TIPO = 'S'", {}), 2);
        QCOMPARE(folder.rows("SELECT COUNT(*) FROM FILANCA"), QStringLiteral("3"));
        // The deleted record stays in the file, marked.
        dbf::DbfTable filanca(folder.dir.filePath(QStringLiteral("filanca.dbf")), QStringLiteral("FILANCA"), {});
        // The count of six proves deletion only marks records. The two new deletions (000002,
        // 000005) join the earlier 000004, leaving three visible.
        QCOMPARE(filanca.recordCount(), 6u);
        QVERIFY(dbf::DbfTable::isDeleted(filanca.record(2)));
        // NULL into a field that takes none
        try {
            // ITENS.VENDA does not take NULL, and the error must name the table and field.
            c.execute("UPDATE ITENS SET VENDA = NULL", {});
            QFAIL("NULL was stored");
        } catch (const kq::Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("ITENS.VENDA")), qPrintable(e.message()));
        }
    }

    // A value too wide for its field fails the statement, names table and field, and leaves every record
    // as it was before the statement.
    void failedUpdateChangesNothing() {
        Folder folder;
        const QString before = folder.rows("SELECT rowid, VENDA, DESCR FROM ITENS");
        try {
            // ARROZ's 25.99 times 1,000,000 needs eleven characters in a ten-wide field. Both
            // DESCR and VENDA of every row must be left as they were.
            folder.connection.execute("UPDATE ITENS SET DESCR = 'X', VENDA = VENDA * 1000000 WHERE ATIVO OR NOT ATIVO", {});
            QFAIL("a too-wide value was stored");
        } catch (const kq::Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("ITENS.VENDA")), qPrintable(e.message()));
        }
        QCOMPARE(folder.rows("SELECT rowid, VENDA, DESCR FROM ITENS"), before);
        try {
            // 4.50 times 10,000,000 is also too wide, and none of the rows must be inserted.
            folder.connection.execute("INSERT INTO ITENS (CODIG, VENDA) SELECT CODIG, VENDA * 10000000 FROM ITENS", {});
            QFAIL("a too-wide value was stored");
        } catch (const kq::Error&) {
        }
        QCOMPARE(folder.rows("SELECT rowid, VENDA, DESCR FROM ITENS"), before);
    }

    void transactionRollback() {
        Folder folder;
        const QString before = folder.rows("SELECT rowid, SALDO FROM ITENS");
        {
            // The transaction is destroyed at the end of the block without a commit, and the check
            // below expects both the UPDATE and the INSERT undone.
            sql::Transaction transaction(folder.connection);
            folder.connection.execute("UPDATE ITENS SET SALDO = 7", {});
            folder.connection.execute("INSERT INTO ITENS (CODIG) VALUES ('X')", {});
            // The row inserted after the UPDATE does not get SALDO 7, so the count stays at the
            // four visible rows.
            QCOMPARE(folder.rows("SELECT COUNT(*) FROM ITENS WHERE SALDO = 7"), QStringLiteral("4"));
        }
        QCOMPARE(folder.rows("SELECT rowid, SALDO FROM ITENS"), before);
    }

    // The hash index stays right through our own writes and notices the file changing under it.
    void indexFollowsChanges() {
        Folder folder;
        auto& c = folder.connection;
        sql::Params p;
        p.set(QStringLiteral("C"), code(1));
        QCOMPARE(folder.rows("SELECT COUNT(*) FROM FILANCA WHERE CODIG = :C", p), QStringLiteral("2"));
        c.execute("INSERT INTO FILANCA (CODIG, NRNF, QUANT) VALUES (:C, '000009', 1)", p);
        // Each count goes through the index for CODIG: the insert adds a third match, and moving
        // the row to code 7 takes it back out.
        QCOMPARE(folder.rows("SELECT COUNT(*) FROM FILANCA WHERE CODIG = :C", p), QStringLiteral("3"));
        c.execute("UPDATE FILANCA SET CODIG = '         7' WHERE NRNF = '000009'", {});
        QCOMPARE(folder.rows("SELECT COUNT(*) FROM FILANCA WHERE CODIG = :C", p), QStringLiteral("2"));
        QCOMPARE(folder.rows("SELECT NRNF FROM FILANCA WHERE CODIG = '         7'"), QStringLiteral("000009"));
        // Another program appends.
        test::appendRecord(folder.dir.filePath(QStringLiteral("filanca.dbf")), {code(1), "000010", "E", 2, QDate()});
        // The record is appended directly to the file, bypassing the connection, yet the count
        // must see it.
        QCOMPARE(folder.rows("SELECT COUNT(*) FROM FILANCA WHERE CODIG = :C", p), QStringLiteral("3"));
    }

    void tablesAppearAndAreListed() {
        Folder folder;
        // Names keep the case of their file names and carry no extension.
        QCOMPARE(folder.connection.tableNames(), QStringList({QStringLiteral("filanca"), QStringLiteral("ITENS")}));
        dbf::createTable(folder.dir.filePath(QStringLiteral("Novo.dbf")), TableFormat::DBase3, {{QStringLiteral("A"), 'C', 2}}, 0x03);
        test::appendRecord(folder.dir.filePath(QStringLiteral("Novo.dbf")), {"xy"});
        // Novo.dbf is created after the connection opened, yet is queried as NOVO without
        // reopening.
        QCOMPARE(folder.rows("SELECT A FROM NOVO"), QStringLiteral("xy"));
        // The table name may include the extension in any case. The third field, SALDO, must
        // report N 12,3 as a Decimal of width 12 with 3 decimals.
        const auto fields = folder.connection.tableFields(QStringLiteral("itens.DBF"));
        QCOMPARE(fields.size(), 7);
        QCOMPARE(fields[2].name, QStringLiteral("SALDO"));
        QCOMPARE(fields[2].kind, sql::FieldKind::Decimal);
        QCOMPARE(fields[2].width, 12);
        QCOMPARE(fields[2].decimals, 3);
        QCOMPARE(fields[4].kind, sql::FieldKind::Date);
        auto table = folder.connection.openTable(QStringLiteral("FILANCA"));
        QCOMPARE(table->columns().size(), 5);
        QCOMPARE(table->columns()[4].kind, sql::FieldKind::Date);
        sql::Row row;
        QVERIFY(table->fetch(row));
        QCOMPARE(row[4].toDate(), QDate(2021, 3, 1));
        QCOMPARE(row[3].toDecimal(), kq::Decimal(10, 0));
    }

    void emptyResultKeepsItsColumns() {
        Folder folder;
        auto rs = folder.connection.query(QStringLiteral("SELECT CODIG, VENDA FROM ITENS WHERE 1 = 0"), {});
        QCOMPARE(rs->columns().size(), 2);
        QCOMPARE(rs->columns()[1].kind, sql::FieldKind::Decimal);
        sql::Row row;
        QVERIFY(!rs->fetch(row));
    }

    // The update table of "COPIA TABELA DBF" is a DBF file with the extension .ATU.
    void tablesByFileName() {
        Folder folder;
        dbf::createTable(folder.dir.filePath(QStringLiteral("ITENS.ATU")), TableFormat::DBase3,
                         {{QStringLiteral("CODIG"), 'C', 13}, {QStringLiteral("VENDA"), 'N', 10, 2}}, 0x03);
        QCOMPARE(folder.connection.tableFields(QStringLiteral("itens.atu")).size(), 2);
        QCOMPARE(folder.connection.execute("INSERT INTO ITENS.ATU (CODIG, VENDA) SELECT CODIG, VENDA FROM ITENS.DBF", {}), 4);
        // The four visible prices 4.50 + 10.00 + 25.99 + 8.99 give 49.48. The deleted APAGADO is
        // not copied.
        QCOMPARE(folder.rows("SELECT COUNT(*), SUM(VENDA) FROM itens.atu"), QStringLiteral("4|49.48"));
        auto table = folder.connection.openTable(QStringLiteral("ITENS.ATU"));
        sql::Row row;
        QVERIFY(table->fetch(row));
        QCOMPARE(row[0].toText(), code(1));
    }

    // Machine order follows the table's code page: in CP850 Ç (0x80) sorts before É (0x90) and Ã (0xC7).
    void machineOrderCp850() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.dbf"));
        dbf::createTable(path, TableFormat::DBase3, {{QStringLiteral("N"), 'C', 3}}, 0x02);
        for (const char* s : {"ÃO", "ÉO", "ÇO", "ZO"}) test::appendRecord(path, {QString::fromUtf8(s)});
        FolderConnection c(FolderConnection::connectionString(dir.path()));
        c.open();
        auto rs = c.query(QStringLiteral("SELECT TRIM(N) FROM T ORDER BY N"), {});
        // ZO comes first because plain ASCII letters precede every byte from 0x80 up.
        QCOMPARE(test::rowsText(*rs), QStringLiteral("ZO;ÇO;ÉO;ÃO"));
    }

    void writtenTablesWithIndexFilesAreListed() {
        Folder folder;
        QFile mdx(folder.dir.filePath(QStringLiteral("itens.mdx")));
        QVERIFY(mdx.open(QIODevice::WriteOnly));
        mdx.close();
        folder.connection.close();
        // The connection is closed and opened again after the empty itens.mdx appears and before
        // any write.
        folder.connection.open();
        folder.connection.execute("UPDATE FILANCA SET QUANT = 1 WHERE rowid = 1", {});
        QCOMPARE(folder.connection.writtenTablesWithIndexFiles(), QStringList());
        folder.connection.execute("UPDATE ITENS SET SALDO = 1 WHERE rowid = 1", {});
        // Writing FILANCA, which has no index file beside it, leaves the list empty. Only the
        // write to ITENS adds a name.
        QCOMPARE(folder.connection.writtenTablesWithIndexFiles(), QStringList{QStringLiteral("ITENS")});
    }

    // A query walking a table while another statement updates it (the balance loop).
    void updateWhileWalking() {
        Folder folder;
        auto rs = folder.connection.query(QStringLiteral("SELECT CODIG FROM ITENS"), {});
        sql::Row row;
        int n = 0;
        while (rs->fetch(row)) {
            sql::Params p;
            p.set(QStringLiteral("C"), row[0]);
            auto sum = folder.connection.query(QStringLiteral("SELECT SUM(QUANT) FROM FILANCA WHERE CODIG = :C"), p);
            sql::Row total;
            QVERIFY(sum->fetch(total));
            p.set(QStringLiteral("S"), total[0]);
            // Each update changes the table the outer query is still fetching from. FEIJÃO has no
            // movements, so SUM gives NULL and NVL turns it into 0.
            QCOMPARE(folder.connection.execute(QStringLiteral("UPDATE ITENS SET SALDO = NVL(:S, 0) WHERE CODIG = :C"), p), 1);
            ++n;
        }
        QCOMPARE(n, 4);
        // The balances come out in record order: 13, 5, 3.5 and 0, matching the movement sums
        // minus the deleted record.
        QCOMPARE(folder.rows("SELECT SALDO FROM ITENS"), QStringLiteral("13.000;5.000;3.500;0.000"));
    }
};

QTEST_GUILESS_MAIN(TestDbfSql)
#include "tst_dbf_sql.moc"

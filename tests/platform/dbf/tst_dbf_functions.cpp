/*
 * Tests the FoxPro-style functions in two ways. The first runs them inside a SELECT over a real
 * DBF table, through a FolderConnection. The second calls dbf::transformNumber and
 * dbf::transformText directly. One Folder per test run builds a two-record ITENS table in a
 * temporary directory, and every data-driven row picks its record by rowid. Each row then compares
 * the single result, as text, with the expected string. Errors come back as text in the data rows,
 * but the dedicated slots expect a thrown kq::Error.
 */
#include "DbfFixtures.h"
#include "base/Error.h"
#include "dbf/FolderConnection.h"
#include "dbf/FoxTransform.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kq;
using dbf::FolderConnection;
using dbf::TableFormat;
using sql::Value;

namespace {

// One product row to call the functions on, and a second table for RECNO() with an alias.
struct Folder {
    // The directory is declared before the connection so it exists when the connection's
    // initializer reads dir.path(); reordering these members would hand the connection an unset
    // path.
    QTemporaryDir dir;
    FolderConnection connection;
    Folder() : connection(FolderConnection::connectionString(dir.path())) {
        const QString itens = dir.path() + QStringLiteral("/ITENS.DBF");
        dbf::createTable(itens, TableFormat::FoxPro2,
                         {{QStringLiteral("DESCR"), 'C', 20}, {QStringLiteral("VENDA"), 'N', 10, 2},
                          {QStringLiteral("DTCAD"), 'D'}},
                         0x03);
        // Record 1 gives positive values (VENDA 12.50, DTCAD a Wednesday, the last day of
        // January). Record 2 gives a negative fraction (-0.5) and a leap day, so INT, ICASE and
        // GOMONTH each see both cases.
        test::appendRecord(itens, {"arroz tipo 1", kq::Decimal(1250, 2), QDate(2024, 1, 31)});
        test::appendRecord(itens, {"feijão", kq::Decimal(-5, 1), QDate(2024, 2, 29)});
        // The connection opens only after both records are written, so the table it finds already
        // holds them.
        connection.open();
    }
    QString value(const QString& expression, int record = 1) {
        // The expression is pasted into the statement as text, and rowid selects the record
        // number, so callers pass FoxPro source exactly as it should be evaluated.
        auto rs = connection.query(QStringLiteral("SELECT %1 FROM ITENS WHERE rowid = %2").arg(expression).arg(record), {});
        sql::Row row;
        if (!rs->fetch(row)) return QStringLiteral("<no row>");
        // A NULL result is shown as the word NULL, which lets rows like "CTOT invalid" tell NULL
        // apart from an empty string.
        return row.at(0).isNull() ? QStringLiteral("NULL") : row.at(0).toText();
    }
    QString valueOrError(const QString& expression, int record) {
        try {
            return value(expression, record);
        } catch (const kq::Error& e) {
            // Turning the error into text makes a failing data row show the engine's message in
            // the QCOMPARE diff instead of aborting the whole data-driven test.
            return QStringLiteral("<erro> ") + e.message();
        }
    }
};

}  // namespace

class TestDbfFunctions : public QObject {
    Q_OBJECT
    std::unique_ptr<Folder> folder_;

private Q_SLOTS:
    // One Folder serves every slot. The statements run here only read, so no test sees another's
    // changes.
    void initTestCase() { folder_ = std::make_unique<Folder>(); }

    // Each function with FoxPro's result, called in a statement over a real table.
    void functions_data() {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<int>("record");
        QTest::addColumn<QString>("expected");
        QTest::newRow("INT cuts towards zero") << "INT(VENDA)" << 1 << "12";
        // Record 2 holds VENDA -0.5, and truncating towards zero gives 0, not -1.
        QTest::newRow("INT of a negative") << "INT(VENDA)" << 2 << "0";
        QTest::newRow("INT of -7.9") << "INT(-7.9)" << 1 << "-7";
        QTest::newRow("CHR") << "CHR(65) || CHR(199)" << 1 << "AÇ";
        QTest::newRow("ASC") << "ASC('Ç') || '/' || ASC('ABC') || '/' || ASC('')" << 1 << "199/65/0";
        QTest::newRow("CHRTRAN replaces and removes") << "CHRTRAN('123.456-78', '.-', '')" << 1 << "12345678";
        QTest::newRow("CHRTRAN maps") << "CHRTRAN('ação', 'çã', 'ca')" << 1 << "acao";
        QTest::newRow("OCCURS") << "OCCURS('a', 'abracadabra')" << 1 << "5";
        QTest::newRow("OCCURS absent") << "OCCURS('e', 'abracadabra')" << 1 << "0";
        QTest::newRow("PROPER") << "PROPER(ALLTRIM(DESCR))" << 1 << "Arroz Tipo 1";
        QTest::newRow("PROPER accents") << "PROPER('JOÃO DA SILVA')" << 1 << "João Da Silva";
        QTest::newRow("PADC") << "'[' || PADC('ab', 6) || ']'" << 1 << "[  ab  ]";
        QTest::newRow("PADC odd and fill") << "PADC('ab', 5, '*')" << 1 << "*ab**";
        QTest::newRow("STUFF replaces") << "STUFF('abcdef', 3, 2, 'XYZ')" << 1 << "abXYZef";
        QTest::newRow("STUFF inserts") << "STUFF('abc', 2, 0, '-')" << 1 << "a-bc";
        QTest::newRow("RAT") << "RAT('a', 'abracadabra')" << 1 << "11";
        // 'a' sits at positions 1, 4, 6, 8 and 11, so counting occurrences from the right the
        // third is 6.
        QTest::newRow("RAT occurrence") << "RAT('a', 'abracadabra', 3)" << 1 << "6";
        QTest::newRow("RAT absent") << "RAT('z', 'abracadabra')" << 1 << "0";
        QTest::newRow("CMONTH CDOW") << "CMONTH(DTCAD) || ' ' || CDOW(DTCAD)" << 1 << "January Wednesday";
        // 2024-01-31 is a Wednesday, which is 4 counting Sunday as 1, and 3 when the second
        // argument makes Monday day 1.
        QTest::newRow("DOW from Sunday") << "DOW(DTCAD)" << 1 << "4";
        QTest::newRow("DOW from Monday") << "DOW(DTCAD, 2)" << 1 << "3";
        // January 31 plus one month clamps to February 29 in 2024. In the next row, record 2's
        // February 29 less twelve months clamps to February 28, 2023.
        QTest::newRow("GOMONTH to a shorter month") << "DTOS(GOMONTH(DTCAD, 1))" << 1 << "20240229";
        QTest::newRow("GOMONTH back a year") << "DTOS(GOMONTH(DTCAD, -12))" << 2 << "20230228";
        QTest::newRow("CTOT american") << "CTOT('01/31/2024 01:05:09 PM')" << 1 << "2024-01-31 13:05:09";
        QTest::newRow("CTOT strict") << "CTOT('^2024-02-29 23:59')" << 1 << "2024-02-29 23:59:00";
        QTest::newRow("CTOT invalid") << "CTOT('31/01/2024')" << 1 << "NULL";
        QTest::newRow("TTOD HOUR MINUTE SEC") << "TTOD(CTOT('01/31/2024 08:30:15')) || ' ' || HOUR(CTOT('01/31/2024 08:30:15')) || ':' || MINUTE(CTOT('01/31/2024 08:30:15')) || ':' || SEC(CTOT('01/31/2024 08:30:15'))"
                                              << 1 << "2024-01-31 8:30:15";
        // Conditions are tried in pairs. With record 1, VENDA 12.5 fails > 100 but passes > 10,
        // giving B. Record 2 (-0.5) fails both and falls to the trailing default C, and without a
        // default the result is NULL.
        QTest::newRow("ICASE first true") << "ICASE(VENDA > 100, 'A', VENDA > 10, 'B', 'C')" << 1 << "B";
        QTest::newRow("ICASE otherwise") << "ICASE(VENDA > 100, 'A', VENDA > 10, 'B', 'C')" << 2 << "C";
        QTest::newRow("ICASE none") << "ICASE(VENDA > 100, 'A')" << 1 << "NULL";
        QTest::newRow("EVL empty text") << "EVL('   ', 'vazio')" << 1 << "vazio";
        QTest::newRow("EVL zero") << "EVL(0, 7)" << 1 << "7";
        QTest::newRow("EVL kept") << "EVL(ALLTRIM(DESCR), 'vazio')" << 1 << "arroz tipo 1";
        // Only the blank string counts as blank here. Zero and NULL both give 0, unlike EVL, which
        // treats 0 as empty.
        QTest::newRow("ISBLANK") << "ISBLANK('  ') || ISBLANK('a') || ISBLANK(0) || ISBLANK(NULL)" << 1 << "1000";
        QTest::newRow("ISNULL") << "ISNULL(NULL) || ISNULL('')" << 1 << "10";
        QTest::newRow("RECNO") << "RECNO()" << 2 << "2";
        QTest::newRow("RECNO with alias") << "RECNO('ITENS')" << 2 << "2";
        QTest::newRow("TRANSFORM number") << "TRANSFORM(VENDA)" << 1 << "12.5";
        QTest::newRow("TRANSFORM date") << "TRANSFORM(DTCAD)" << 1 << "01/31/2024";
        // The picture is ten characters wide, so 12.50 is right-aligned with five leading blanks.
        // The unused group comma becomes a blank too.
        QTest::newRow("TRANSFORM picture") << "TRANSFORM(VENDA, '999,999.99')" << 1 << "     12.50";
        QTest::newRow("TRANSFORM upper") << "TRANSFORM(DESCR, '@!')" << 2 << "FEIJÃO              ";
    }
    void functions() {
        QFETCH(QString, expression);
        QFETCH(int, record);
        QFETCH(QString, expected);
        QCOMPARE(folder_->valueOrError(expression, record), expected);
    }

    void recnoRefusesOtherArguments() {
        // value() is used rather than valueOrError so the exception reaches the macro. A string
        // holding anything else and a numeric argument must both raise kq::Error.
        QVERIFY_THROWS_EXCEPTION(kq::Error, folder_->value(QStringLiteral("RECNO('x; DROP')")));
        QVERIFY_THROWS_EXCEPTION(kq::Error, folder_->value(QStringLiteral("RECNO(1)")));
    }

    // CHR(199) works in the data rows, while 256 must raise an error instead of yielding a
    // character.
    void chrOutOfRangeIsAnError() { QVERIFY_THROWS_EXCEPTION(kq::Error, folder_->value(QStringLiteral("CHR(256)"))); }

    // TRANSFORM's pictures, as FoxPro lays them out.
    void transformPictures_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no format integer") << "1234" << "" << "1234";
        QTest::newRow("no format decimals") << "-0.75" << "" << "-0.75";
        QTest::newRow("groups") << "1234567.891" << "9,999,999.99" << "1,234,567.89";
        // Commas and digit slots left of the first significant digit become blanks, so "9,999.99"
        // with 12.5 keeps the picture's eight-character width.
        QTest::newRow("group blank before digits") << "12.5" << "9,999.99" << "   12.50";
        QTest::newRow("unit zero") << "0.5" << "999.99" << "  0.50";
        QTest::newRow("negative") << "-12.5" << "9999.9" << " -12.5";
        // When the value needs more positions than the picture has, every position is filled with
        // '*'. With -123 and 999, the minus sign is what fails to fit.
        QTest::newRow("overflow") << "123456" << "9,999" << "*****";
        QTest::newRow("negative without room") << "-123" << "999" << "***";
        QTest::newRow("hash slots") << "42" << "####" << "  42";
        QTest::newRow("@Z blank for zero") << "0" << "@Z 999.99" << "      ";
        QTest::newRow("@Z keeps others") << "1" << "@Z 999.99" << "  1.00";
        QTest::newRow("@R number literals") << "12345678" << "@R 99999-999" << "12345-678";
    }
    void transformPictures() {
        QFETCH(QString, value);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QCOMPARE(dbf::transformNumber(kq::Decimal::fromText(value), format), expected);
    }

    void transformText_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "abc" << "" << "abc";
        QTest::newRow("@!") << "ação" << "@!" << "AÇÃO";
        QTest::newRow("@R inserts literals") << "12345678000195" << "@R 99.999.999/9999-99" << "12.345.678/0001-95";
        // Without @R, a literal in the picture overwrites the value character at that position:
        // 'c' is lost, then d and e fill the last two slots.
        QTest::newRow("literal replaces without @R") << "abcdef" << "XX-XX" << "ab-de";
        QTest::newRow("! slot") << "abc" << "!XX" << "Abc";
        QTest::newRow("shorter value") << "12" << "@R 99-99" << "12-  ";
        QTest::newRow("longer value cut") << "abcdef" << "XXX" << "abc";
    }
    void transformText() {
        QFETCH(QString, value);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QCOMPARE(dbf::transformText(value, format), expected);
    }
};

QTEST_GUILESS_MAIN(TestDbfFunctions)
#include "tst_dbf_functions.moc"

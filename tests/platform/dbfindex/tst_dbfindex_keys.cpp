/*
 * Checks the key expression evaluator and the key bytes TagKeys produces for each index format.
 * One table with a single record is built in initTestCase and shared by every slot. evaluates runs
 * an expression over record 1, turns the result into text with shown, and compares that text and
 * the declared width. refuses checks the error text of rejected expressions, and the number and
 * per-format tests compare the final key bytes.
 */
#include "IndexFixture.h"

#include "base/CodePages.h"
#include "base/Error.h"
#include "dbf/index/TagKeys.h"

#include <QtTest>
#include <algorithm>

using namespace kq;
using namespace kq::dbf::index;

namespace {

// Fields of all four key types, with their declared widths, which fix the widths of the keys built
// from them.
QList<dbf::FieldSpec> itemFields() {
    return {{QStringLiteral("CODIGO"), 'C', 10},
            {QStringLiteral("NOME"), 'C', 30},
            {QStringLiteral("PRECO"), 'N', 10, 2},
            {QStringLiteral("DATA"), 'D'},
            {QStringLiteral("ATIVO"), 'L'},
            {QStringLiteral("QTD"), 'N', 5, 0}};
}

// The value as the test table writes it: character bytes decoded, numbers with "g", dates as yyyymmdd.
QString shown(const KeyValue& value) {
    switch (value.type) {
    case KeyType::Character: return codepage::decode(codepage::CodePage::Cp1252, value.text);
    // With up to 15 significant digits, 12.5 prints as "12.5" and -7 as "-7".
    case KeyType::Numeric: return QString::number(value.number, 'g', 15);
    case KeyType::Date: return QDate::fromJulianDay(value.julian).toString(QStringLiteral("yyyyMMdd"));
    case KeyType::Logical: return value.flag ? QStringLiteral("T") : QStringLiteral("F");
    }
    // Reached only for a type value outside the four cases.
    return {};
}

}  // namespace

class TestIndexKeys : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // Built once for all slots; record 1 is its only record and every evaluation reads it.
        fixture_ = std::make_unique<test::IndexedTable>(itemFields());
        fixture_->appendPlain({QStringLiteral("ab12"), QStringLiteral("José da Silva"), Decimal::fromText("12.5"),
                               QDate(2024, 3, 5), true, -7});
        fixture_->commit();
    }

    void evaluates_data() {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("width");
        // Expected is the rendered result and width is what KeyExpression::width reports, which
        // for text comes from the expression and its fields, not from the value.
        QTest::newRow("field") << "CODIGO" << "ab12      " << 10;
        QTest::newRow("names ignore case") << "codigo" << "ab12      " << 10;
        QTest::newRow("aliased field") << "ITENS->CODIGO" << "ab12      " << 10;
        QTest::newRow("upper") << "UPPER(CODIGO)" << "AB12      " << 10;
        QTest::newRow("upper of accented text") << "UPPER(NOME)" << "JOSÉ DA SILVA                 " << 30;
        QTest::newRow("lower") << "LOWER(LEFT(NOME,4))" << "josé" << 4;
        QTest::newRow("field + dtos") << "CODIGO+DTOS(DATA)" << "ab12      20240305" << 18;
        QTest::newRow("str with decimals") << "STR(PRECO,10,2)" << "     12.50" << 10;
        // STR with no width uses 10 columns.
        QTest::newRow("str default width") << "STR(QTD)" << "        -7" << 10;
        // 12.5 with no decimals in 4 columns rounds to "  13".
        QTest::newRow("str rounds") << "STR(PRECO,4)" << "  13" << 4;
        QTest::newRow("str overflow") << "STR(PRECO*1,1)" << "" << 0;
        QTest::newRow("strzero") << "STRZERO(QTD,5)" << "-0007" << 5;
        QTest::newRow("substr") << "SUBSTR(NOME,6,2)" << "da" << 2;
        QTest::newRow("substr to end") << "SUBSTR(CODIGO,3)" << "12      " << 8;
        QTest::newRow("left") << "LEFT(NOME,4)" << "José" << 4;
        // CODIGO holds "ab12" padded to 10, so its last three characters are blanks.
        QTest::newRow("right of padded field") << "RIGHT(CODIGO,3)" << "   " << 3;
        QTest::newRow("right of trimmed field") << "RIGHT(TRIM(CODIGO),2)" << "12" << 2;
        QTest::newRow("padl with fill") << "PADL(TRIM(CODIGO),6,'0')" << "00ab12" << 6;
        QTest::newRow("padr") << "PADR(TRIM(CODIGO),6)" << "ab12  " << 6;
        // ALLTRIM shortens the text, but the width stays 30 + 1 and the result is padded back to
        // 31 characters.
        QTest::newRow("alltrim keeps the width") << "ALLTRIM(NOME)+'|'" << "José da Silva|                 " << 31;
        // "ab12" plus " -7" is 7 characters, padded to the width of 10 + 3.
        QTest::newRow("trim then more") << "TRIM(CODIGO)+STR(QTD,3)" << "ab12 -7      " << 13;
        QTest::newRow("ltrim") << "LTRIM(STR(QTD,4))" << "-7  " << 4;
        // Minus joins the texts with the left side's trailing blanks moved to the end: "ab12",
        // "X", then six blanks, width 11.
        QTest::newRow("minus moves blanks") << "CODIGO-'X'" << "ab12X      " << 11;
        QTest::newRow("val") << "VAL(SUBSTR(CODIGO,3,2))" << "12" << 10;
        QTest::newRow("val stops at letters") << "VAL('12.5abc')" << "12.5" << 10;
        QTest::newRow("iif text") << "IIF(ATIVO,'S','N')+CODIGO" << "Sab12      " << 11;
        // IIF takes the width of its wider branch, 5 for 'POSIT', so 'NEG' is padded.
        QTest::newRow("iif on comparison") << "IIF(QTD<0,'NEG','POSIT')" << "NEG  " << 5;
        QTest::newRow("deleted") << "DELETED()" << "F" << 1;
        QTest::newRow("recno") << "RECNO()" << "1" << 10;
        QTest::newRow("date arithmetic") << "DTOS(DATA+30)" << "20240404" << 8;
        QTest::newRow("date field") << "DATA" << "20240305" << 8;
        QTest::newRow("numeric field") << "PRECO" << "12.5" << 10;
        QTest::newRow("logical operators") << ".NOT. ATIVO .OR. QTD < 0" << "T" << 1;
        // = compares only as far as the right-hand text, so "José da Silva" = 'José' holds, while
        // == needs the whole text to match.
        QTest::newRow("loose text equality") << "NOME = 'José'" << "T" << 1;
        QTest::newRow("exact text equality") << "NOME == 'José'" << "F" << 1;
        QTest::newRow("double quotes and brackets") << "\"<\"+[>]" << "<>" << 2;
    }
    void evaluates() {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        QFETCH(int, width);
        dbf::DbfTable& table = fixture_->table();
        if (expected.isEmpty()) {
            // An operator the evaluator does not know is refused, not guessed.
            QVERIFY_THROWS_EXCEPTION(Error, KeyExpression(expression, table.structure(), QStringLiteral("T")));
            return;
        }
        const KeyExpression key(expression, table.structure(), QStringLiteral("T"));
        // The view carries record number 1, which RECNO() and DELETED() read.
        const RecordView record{table.structure(), table.codec(), table.record(1), 1};
        QCOMPARE(shown(key.evaluate(record)), expected);
        QCOMPARE(key.width(), width);
    }

    void refuses_data() {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unknown function") << "SOUNDEX(NOME)" << "SOUNDEX";
        QTest::newRow("unknown field") << "UPPER(NADA)" << "NADA";
        QTest::newRow("text plus number") << "CODIGO+PRECO" << "tipos";
        QTest::newRow("width from a field") << "SUBSTR(NOME,QTD,2)" << "SUBSTR";
        QTest::newRow("missing parenthesis") << "UPPER(CODIGO" << ")";
        QTest::newRow("trailing text") << "CODIGO NOME" << "NOME";
        QTest::newRow("empty") << "  " << "vazia";
        QTest::newRow("unterminated text") << "CODIGO+'AB" << "texto";
    }
    void refuses() {
        QFETCH(QString, expression);
        QFETCH(QString, reason);
        try {
            // The message must name tag PRODUTO, contain the trimmed expression and contain the
            // word naming the problem.
            KeyExpression(expression, fixture_->table().structure(), QStringLiteral("PRODUTO"));
            QFAIL("expression accepted");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("tag PRODUTO")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(expression.trimmed()), qPrintable(e.message()));
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        }
    }

    void forConditionMustBeLogical() {
        const TagDefinition tag{.name = QStringLiteral("ATIVOS"), .expression = QStringLiteral("CODIGO"),
                                .forExpression = QStringLiteral("QTD+1")};
        // A numeric FOR expression is refused when TagKeys is built.
        QVERIFY_THROWS_EXCEPTION(Error, TagKeys(tag, fixture_->table().structure(), IndexFormat::Cdx));
    }

    // Numbers become keys whose byte order is the numbers' order, in both formats.
    void numberKeysSortLikeNumbers() {
        const QList<double> numbers = {-1e9, -100.5, -3, -0.5, -0.04, 0, 0.25, 1, 7, 99.99, 1000, 5e8};
        for (int i = 1; i < numbers.size(); ++i) {
            const double a = numbers[i - 1], b = numbers[i];
            QVERIFY2(cdxNumberKey(a) < cdxNumberKey(b), qPrintable(QStringLiteral("cdx %1 %2").arg(a).arg(b)));
            // Width 10 with 2 decimals leaves 7 digits before the point, so only magnitudes below
            // 1e7 are compared in NTX form.
            if (std::abs(a) < 1e7 && std::abs(b) < 1e7) {
                QVERIFY2(ntxNumberKey(a, 10, 2) < ntxNumberKey(b, 10, 2),
                         qPrintable(QStringLiteral("ntx %1 %2").arg(a).arg(b)));
            }
        }
        // Negative zero and zero give one key, so they sort as equal.
        QCOMPARE(cdxNumberKey(-0.0), cdxNumberKey(0.0));
        QCOMPARE(ntxNumberKey(12.5, 8, 2), QByteArray("00012.50"));
        // Negative values take a different form from positive ones, and the loop above shows they
        // sort before them.
        QCOMPARE(ntxNumberKey(-12.5, 8, 2), QByteArray(",9987.49"));
    }

    void keyBytesPerFormat_data() {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("key");
        QTest::newRow("cdx date is a double of the julian day")
            << "DATA" << int(IndexFormat::Cdx) << cdxNumberKey(double(QDate(2024, 3, 5).toJulianDay()));
        QTest::newRow("ntx date is dtos") << "DATA" << int(IndexFormat::Ntx) << QByteArray("20240305");
        QTest::newRow("cdx number") << "QTD" << int(IndexFormat::Cdx) << cdxNumberKey(-7);
        // An NTX number key has the field's width, 5 for QTD.
        QTest::newRow("ntx number has the field's width") << "QTD" << int(IndexFormat::Ntx) << QByteArray(",9992");
        QTest::newRow("logical") << "ATIVO" << int(IndexFormat::Cdx) << QByteArray("T");
        // Character keys are bytes in the table's code page, one per character, so the accented
        // letter is one byte and the key is 4 bytes.
        QTest::newRow("character in the code page") << "LEFT(NOME,4)" << int(IndexFormat::Ntx) << QByteArray("Jos\xE9");
    }
    void keyBytesPerFormat() {
        QFETCH(QString, expression);
        QFETCH(int, format);
        QFETCH(QByteArray, key);
        dbf::DbfTable& table = fixture_->table();
        const TagKeys keys({.name = QStringLiteral("T"), .expression = expression}, table.structure(), IndexFormat(format));
        const RecordView record{table.structure(), table.codec(), table.record(1), 1};
        QCOMPARE(keys.keyOf(record).value(), key);
        // keyLength must match the size of the key actually produced.
        QCOMPARE(keys.keyLength(), int(key.size()));
    }

private:
    std::unique_ptr<test::IndexedTable> fixture_;
};

QTEST_GUILESS_MAIN(TestIndexKeys)
#include "tst_dbfindex_keys.moc"

/*
 * Tests reading and writing DBF files directly through DbfTable, below the SQL layer. It covers
 * each field type written and read back with its coercions, date digits, header values after
 * appends, code page marks, restoring records after a failed statement, damaged files, and
 * exchanging files with python3-dbfread and python3-dbf. The usual write path is: createTable; a
 * DbfTable on the path; codec().blankRecord() or lockRecord() for a record image; encode() for
 * each field into that image; append() or writeRecord(); then finish(). Reading back opens a new
 * DbfTable, where value() numbers records from 1 and fields from 0.
 */
#include "DbfFixtures.h"
#include "base/Error.h"
#include "dbf/Bytes.h"
#include "dbf/DbfTable.h"
#include "dbf/FieldCodec.h"
#include "dbf/TableCreator.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace kq;
using dbf::FieldSpec;
using dbf::TableFormat;
using sql::Value;

// Registers Value and TableFormat with Qt's meta-type system so they can be QTest data columns.
Q_DECLARE_METATYPE(kq::sql::Value)
Q_DECLARE_METATYPE(kq::dbf::TableFormat)

namespace {

// Renders a value so each case's expected string tells the kinds apart: NULL, the empty date as
// {}, bytes as hex, booleans as words, and decimals by their own toString.
QString valueText(const Value& v) {
    if (v.isNull()) return QStringLiteral("NULL");
    if (v.holds<QDate>() && !v.get<QDate>().isValid()) return QStringLiteral("{}");  // the empty date
    if (v.holds<QByteArray>()) return QStringLiteral("hex:") + QString::fromLatin1(v.get<QByteArray>().toHex());
    if (v.holds<bool>()) return v.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.holds<kq::Decimal>()) return v.get<kq::Decimal>().toString();
    return v.toText();
}

// Seven fields shared by several cases. The header length and memo offset computed below depend on
// their order and widths, counting D as 8 bytes and L as 1.
const QList<FieldSpec> kCommonFields = {
    {QStringLiteral("CODIG"), 'C', 13}, {QStringLiteral("NOME"), 'C', 30},    {QStringLiteral("QUANT"), 'N', 12, 3},
    {QStringLiteral("NUM"), 'N', 6},    {QStringLiteral("DTEMI"), 'D'},       {QStringLiteral("ATIVO"), 'L'},
    {QStringLiteral("OBS"), 'M'},
};

// Builds record i: CODIG right-aligned to 13 characters, accented text, QUANT as 12345*i
// thousandths (12.345 for i = 1), a date that varies with i, ATIVO true for even i, and a two-line
// memo.
QList<Value> sampleRow(int i) {
    return {QStringLiteral("%1").arg(1000 + i, 13), QStringLiteral("AÇÃO É Ñ %1").arg(i), kq::Decimal(12345 * i, 3),
            i, QDate(2024, 1 + i % 12, 1 + i % 28), i % 2 == 0, QStringLiteral("memo ção %1\nline two").arg(i)};
}

}  // namespace

class TestDbfFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One field of each kind written and read back, with the coercions a write applies.
    void roundTrip_data() {
        QTest::addColumn<TableFormat>("format");
        QTest::addColumn<char>("type");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("nullable");
        QTest::addColumn<Value>("input");
        QTest::addColumn<QString>("expected");  // "error" when the write must fail
        const auto db3 = TableFormat::DBase3, vfp = TableFormat::VisualFoxPro, fp = TableFormat::FoxPro2;
        // Expected strings are valueText of the value read back, so C fields show their padding to
        // the declared length.
        QTest::newRow("C text") << db3 << 'C' << 10 << 0 << false << Value("ABC") << "ABC       ";
        QTest::newRow("C accents") << fp << 'C' << 6 << 0 << false << Value("ÇÃÉçãé") << "ÇÃÉçãé";
        QTest::newRow("C cut to width") << db3 << 'C' << 3 << 0 << false << Value("ABCDEF") << "ABC";
        QTest::newRow("C empty") << db3 << 'C' << 4 << 0 << false << Value("") << "    ";
        // A 300-character C field is accepted for Clipper tables and reads back padded to 300.
        QTest::newRow("C long Clipper") << TableFormat::Clipper << 'C' << 300 << 0 << false << Value("X")
                                        << QString(u'X') + QString(299, u' ');
        QTest::newRow("N integer") << db3 << 'N' << 6 << 0 << false << Value(123) << "123";
        QTest::newRow("N negative") << db3 << 'N' << 6 << 0 << false << Value(-12) << "-12";
        // Rounding to the declared decimals goes half away from zero: 2.345 becomes 2.35 and
        // -2.345 becomes -2.35.
        QTest::newRow("N half up") << db3 << 'N' << 8 << 2 << false << Value(kq::Decimal(2345, 3)) << "2.35";
        QTest::newRow("N half down neg") << db3 << 'N' << 8 << 2 << false << Value(kq::Decimal(-2345, 3)) << "-2.35";
        QTest::newRow("N from double") << db3 << 'N' << 10 << 3 << false << Value(1.0005) << "1.001";
        // Text is parsed as a number, here with a comma as the decimal separator, then padded to
        // the two declared decimals.
        QTest::newRow("N from text") << db3 << 'N' << 10 << 2 << false << Value("7,5") << "7.50";
        QTest::newRow("N pads decimals") << db3 << 'N' << 10 << 3 << false << Value(4) << "4.000";
        // 12345 needs 5 characters in a field 4 wide. In the next row, 100 with 2 decimals is
        // "100.00", 6 characters in a width of 5.
        QTest::newRow("N too wide") << db3 << 'N' << 4 << 0 << false << Value(12345) << "error";
        QTest::newRow("N too wide by decimals") << db3 << 'N' << 5 << 2 << false << Value(100) << "error";
        QTest::newRow("N not a number") << db3 << 'N' << 5 << 0 << false << Value("abc") << "error";
        QTest::newRow("N NULL refused") << db3 << 'N' << 5 << 0 << false << Value() << "error";
        QTest::newRow("F") << fp << 'F' << 10 << 4 << false << Value(kq::Decimal(15, 1)) << "1.5000";
        QTest::newRow("D date") << db3 << 'D' << 8 << 0 << false << Value(QDate(2021, 3, 1)) << "2021-03-01";
        QTest::newRow("D from text") << db3 << 'D' << 8 << 0 << false << Value("2021-03-01") << "2021-03-01";
        QTest::newRow("D empty") << db3 << 'D' << 8 << 0 << false << Value() << "{}";
        QTest::newRow("D bad text") << db3 << 'D' << 8 << 0 << false << Value("31/02/2021") << "error";
        QTest::newRow("L true") << db3 << 'L' << 1 << 0 << false << Value(true) << "true";
        QTest::newRow("L false") << vfp << 'L' << 1 << 0 << false << Value(false) << "false";
        QTest::newRow("L NULL refused") << db3 << 'L' << 1 << 0 << false << Value() << "error";
        QTest::newRow("M dBase III") << db3 << 'M' << 10 << 0 << false << Value("nota ção\r\nfim") << "nota ção\r\nfim";
        QTest::newRow("M dBase IV") << TableFormat::DBase4 << 'M' << 10 << 0 << false << Value(QString(700, u'x'))
                                    << QString(700, u'x');
        QTest::newRow("M FoxPro") << fp << 'M' << 10 << 0 << false << Value("ÁÉÍ") << "ÁÉÍ";
        QTest::newRow("M VFP") << vfp << 'M' << 4 << 0 << false << Value(QString(100, u'y')) << QString(100, u'y');
        QTest::newRow("M empty") << fp << 'M' << 10 << 0 << false << Value("") << "";
        QTest::newRow("I") << vfp << 'I' << 4 << 0 << false << Value(-70000) << "-70000";
        QTest::newRow("I overflow") << vfp << 'I' << 4 << 0 << false << Value(std::int64_t(1) << 40) << "error";
        QTest::newRow("B") << vfp << 'B' << 8 << 2 << false << Value(3.25) << "3.25";
        // Decimal(123456789, 5) is 1234.56789, rounded to the field's 4 decimals.
        QTest::newRow("Y") << vfp << 'Y' << 8 << 4 << false << Value(kq::Decimal(123456789, 5)) << "1234.5679";
        QTest::newRow("T") << vfp << 'T' << 8 << 0 << false
                           << Value(QDateTime(QDate(2020, 2, 29), QTime(13, 45, 10))) << "2020-02-29 13:45:10";
        QTest::newRow("V shorter") << vfp << 'V' << 10 << 0 << false << Value("ab") << "ab";
        QTest::newRow("V full") << vfp << 'V' << 3 << 0 << false << Value("abc") << "abc";
        // Only fields declared nullable accept NULL; the same C field without the flag refuses it.
        QTest::newRow("C nullable NULL") << vfp << 'C' << 5 << 0 << true << Value() << "NULL";
        QTest::newRow("N nullable value") << vfp << 'N' << 5 << 1 << true << Value(2) << "2.0";
        QTest::newRow("C NULL not nullable") << vfp << 'C' << 5 << 0 << false << Value() << "error";
    }
    void roundTrip() {
        QFETCH(TableFormat, format);
        QFETCH(char, type);
        QFETCH(int, length);
        QFETCH(int, decimals);
        QFETCH(bool, nullable);
        QFETCH(Value, input);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.dbf"));
        // A second field, AFTER, follows F, so a write that spilled past F's width would show up
        // in it.
        dbf::createTable(path, format, {{QStringLiteral("F"), type, length, decimals, nullable}, {QStringLiteral("AFTER"), 'C', 3}}, 0x03);
        dbf::DbfTable table(path, QStringLiteral("T"), {});
        QByteArray image = table.codec().blankRecord();
        try {
            // Both fields are encoded before the append, so a failing write returns before the
            // record reaches the file.
            table.encode(0, input, image, false);
            table.encode(1, Value("zzz"), image, false);
            QVERIFY2(expected != u"error", "the write was expected to fail");
        } catch (const kq::Error& e) {
            QVERIFY2(expected == u"error", qPrintable(e.message()));
            // A failing write must name the field as table.field, here T.F.
            QVERIFY2(e.message().contains(QStringLiteral("T.F")), qPrintable(e.message()));
            return;
        }
        table.append(image);
        // finish(true) keeps the changes. The table is then reopened so the value comes from the
        // file, not from the open object.
        table.finish(true);
        dbf::DbfTable reread(path, QStringLiteral("T"), {});
        QCOMPARE(reread.recordCount(), 1u);
        QCOMPARE(valueText(reread.value(1, 0)), expected);
        QCOMPARE(reread.value(1, 1).toText(), QStringLiteral("zzz"));  // the neighbour field is intact
    }

    // The eight digits of a D field and back: anything but a real date of the years 1 to 9999 is no date.
    void dateDigits_data() {
        QTest::addColumn<QByteArray>("digits");
        QTest::addColumn<QDate>("date");
        QTest::newRow("leap day") << QByteArray("20240229") << QDate(2024, 2, 29);
        // Years 1 and 9999 are the bounds. Year 0, impossible days, blanks, signs, letters and
        // fewer than eight digits all give an invalid QDate.
        QTest::newRow("first year") << QByteArray("00010101") << QDate(1, 1, 1);
        QTest::newRow("last day") << QByteArray("99991231") << QDate(9999, 12, 31);
        QTest::newRow("no leap day") << QByteArray("20230229") << QDate();
        QTest::newRow("month 13") << QByteArray("20231301") << QDate();
        QTest::newRow("year zero") << QByteArray("00000101") << QDate();
        QTest::newRow("blank") << QByteArray("        ") << QDate();
        QTest::newRow("blank inside") << QByteArray("2024 229") << QDate();
        QTest::newRow("signed") << QByteArray("+2024022") << QDate();
        QTest::newRow("letters") << QByteArray("2024O229") << QDate();
        QTest::newRow("short") << QByteArray("2024022") << QDate();
    }

    void dateDigits() {
        QFETCH(QByteArray, digits);
        QFETCH(QDate, date);
        QCOMPARE(dbf::parseDbfDate(digits), date);
        // Only valid dates are turned back into digits, and those digits must equal the input.
        if (date.isValid()) QCOMPARE(dbf::dbfDateText(date), digits);
    }

    void dateDigitsOutsideTheYears() {
        // The invalid date and dates outside years 1 to 9999 have no digits and give an empty
        // QByteArray.
        QCOMPARE(dbf::dbfDateText(QDate()), QByteArray());
        QCOMPARE(dbf::dbfDateText(QDate(10000, 1, 1)), QByteArray());
        QCOMPARE(dbf::dbfDateText(QDate(-1, 12, 31)), QByteArray());
    }

    // The header after appends: count, record length, first record at the header length.
    void headerAfterAppends_data() {
        QTest::addColumn<TableFormat>("format");
        QTest::addColumn<int>("tail");
        // tail is what the header length holds beyond the 32-byte leading block and the 32 bytes
        // per field; it differs per format.
        QTest::newRow("dBase III") << TableFormat::DBase3 << 1;
        QTest::newRow("Clipper") << TableFormat::Clipper << 2;
        QTest::newRow("FoxPro 2") << TableFormat::FoxPro2 << 1;
        QTest::newRow("Visual FoxPro") << TableFormat::VisualFoxPro << 264;
    }
    void headerAfterAppends() {
        QFETCH(TableFormat, format);
        QFETCH(int, tail);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.dbf"));
        dbf::createTable(path, format, kCommonFields, 0x03);
        for (int i = 0; i < 3; ++i) test::appendRecord(path, sampleRow(i));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const auto* h = reinterpret_cast<const uchar*>(bytes.constData());
        // Offset 4 holds the record count in 32 bits and offset 8 the header length in 16 bits.
        // With 7 fields, a dBase III header is 32 + 224 + 1 = 257 bytes.
        QCOMPARE(dbf::readLe32(h + 4), 3u);
        QCOMPARE(int(dbf::readLe16(h + 8)), 32 + 32 * int(kCommonFields.size()) + tail);
        dbf::DbfTable table(path, QStringLiteral("T"), {});
        QCOMPARE(table.recordCount(), 3u);
        // Record 3 is sampleRow(2), trimmed of its padding before comparison. Record 2 carries the
        // memo of sampleRow(1).
        QCOMPARE(table.value(3, 1).toText().trimmed(), QStringLiteral("AÇÃO É Ñ 2"));
        QCOMPARE(table.value(2, 6).toText(), QStringLiteral("memo ção 1\nline two"));
    }

    // Code page marks decide the bytes; an unmarked table uses the connection's code page.
    void codePages_data() {
        QTest::addColumn<int>("mark");
        QTest::addColumn<int>("unmarkedPage");
        QTest::addColumn<QByteArray>("bytes");
        // Each row gives the mark byte, the code page to use when a table has no mark, and the
        // three bytes expected in the record. Rows with a nonzero mark set the unmarked page to
        // one that yields other bytes, so the mark must decide.
        QTest::newRow("CP850") << 0x02 << int(codepage::CodePage::Cp1252) << QByteArray("\x80\xC7\x90");
        QTest::newRow("CP1252") << 0x03 << int(codepage::CodePage::Cp850) << QByteArray("\xC7\xC3\xC9");
        QTest::newRow("CP437 mark") << 0x01 << int(codepage::CodePage::Cp1252) << QByteArray("\x80?\x90");
        QTest::newRow("unmarked as 850") << 0x00 << int(codepage::CodePage::Cp850) << QByteArray("\x80\xC7\x90");
        QTest::newRow("unmarked as 1252") << 0x00 << int(codepage::CodePage::Cp1252) << QByteArray("\xC7\xC3\xC9");
    }
    void codePages() {
        QFETCH(int, mark);
        QFETCH(int, unmarkedPage);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.dbf"));
        dbf::createTable(path, TableFormat::DBase3, {{QStringLiteral("NOME"), 'C', 3}}, quint8(mark));
        dbf::TableOptions options;
        options.unmarkedCodePage = codepage::CodePage(unmarkedPage);
        // The row with mark 0x01 writes and expects a text with '?' in the middle; the other rows
        // use the same accented text.
        const QString text = mark == 0x01 ? QStringLiteral("Ç?É") : QStringLiteral("ÇÃÉ");
        {
            // The inner scope closes the table after finish, so the second DbfTable reads from the
            // file.
            dbf::DbfTable table(path, QStringLiteral("T"), options);
            QByteArray image = table.codec().blankRecord();
            table.encode(0, Value(text), image, false);
            table.append(image);
            table.finish(true);
            // The first byte of the record is skipped, so the three bytes compared are those of
            // NOME.
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(table.record(1)) + 1, 3), bytes);
        }
        dbf::DbfTable table(path, QStringLiteral("T"), options);
        QCOMPARE(table.value(1, 0).toText(), text);
    }

    // A statement that fails part-way puts back what it changed.
    void failedStatementRestoresRecords() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.dbf"));
        dbf::createTable(path, TableFormat::DBase3, kCommonFields, 0x03);
        test::appendRecord(path, sampleRow(1));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        {
            dbf::DbfTable table(path, QStringLiteral("T"), {});
            // lockRecord returns record 1's current image. That image is changed, written back and
            // appended as a second record before finish(false) undoes the statement.
            QByteArray image = table.lockRecord(1);
            table.encode(1, Value("CHANGED"), image, false);
            table.writeRecord(1, image);
            table.append(image);
            table.finish(false);
            // After finish(false), the appended record still counts but is marked deleted, while
            // record 1 must get its old bytes back.
            QCOMPARE(table.recordCount(), 2u);
            QVERIFY(dbf::DbfTable::isDeleted(table.record(2)));
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray after = file.readAll();
        // Record 1 starts at the header length (offset 8) and spans the record length (offset 10).
        // Only those bytes are compared, since the header and the added record do change.
        const int headerLength = dbf::readLe16(reinterpret_cast<const uchar*>(before.constData()) + 8);
        const int recordLength = dbf::readLe16(reinterpret_cast<const uchar*>(before.constData()) + 10);
        QCOMPARE(after.mid(headerLength, recordLength), before.mid(headerLength, recordLength));
    }

    // Damaged files raise an error naming the file and the fault.
    void malformedFiles_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        // Each damage is "what:argument". malformedFiles applies it to a FoxPro 2 table holding
        // one sampleRow(1) record.
        QTest::newRow("short file") << "truncate:20" << "menos que um cabeçalho DBF";
        QTest::newRow("header length beyond size") << "headerlen:60000" << "passa do tamanho do arquivo";
        QTest::newRow("field past record") << "reclen:10" << "além do tamanho do registro";
        QTest::newRow("count beyond file") << "count:999" << "tem só";
        QTest::newRow("memo past end") << "memo:99999" << "além do fim do arquivo";
        QTest::newRow("unknown type") << "type:X" << "tipo desconhecido";
        // Field descriptors whose length or decimals do not fit the type (offsets: 0 name, 16 length, 17 decimals).
        QTest::newRow("date of 3 bytes") << "descriptor:4:16:3" << "o campo DTEMI, do tipo D, tem tamanho 3";
        QTest::newRow("logical of 2 bytes") << "descriptor:5:16:2" << "o campo ATIVO, do tipo L, tem tamanho 2";
        // Field 2 is QUANT, 12 wide, and field 3 is NUM, 6 wide. So 64 decimals exceed QUANT's
        // length, 6 decimals equal NUM's, and both are refused.
        QTest::newRow("decimals beyond length") << "descriptor:2:17:64" << "o campo QUANT declara 64 casas decimais";
        QTest::newRow("decimals equal to length") << "descriptor:3:17:6" << "o campo NUM declara 6 casas decimais";
        // A letter value copies the first field's name over field 1, so NOME becomes a second
        // CODIG.
        QTest::newRow("two fields with one name") << "descriptor:1:0:C" << "o campo CODIG aparece duas vezes";
    }
    void malformedFiles() {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.dbf"));
        dbf::createTable(path, TableFormat::FoxPro2, kCommonFields, 0x03);
        test::appendRecord(path, sampleRow(1));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        auto* h = reinterpret_cast<uchar*>(bytes.data());
        // The damage text splits into the kind before the first ':' and everything after it as the
        // argument.
        const auto [what, arg] = std::pair(damage.section(u':', 0, 0), damage.section(u':', 1));
        const int headerLength = dbf::readLe16(h + 8);
        // The header length is read before any bytes change, for the memo offset. Truncation
        // shortens the image. The other kinds rewrite header values, or the type byte of the first
        // descriptor at 32 + 11, which is CODIG's type.
        if (what == u"truncate") bytes.truncate(arg.toInt());
        else if (what == u"headerlen") dbf::writeLe16(h + 8, quint16(arg.toInt()));
        else if (what == u"reclen") dbf::writeLe16(h + 10, quint16(arg.toInt()));
        else if (what == u"count") dbf::writeLe32(h + 4, arg.toUInt());
        else if (what == u"type") h[32 + 11] = uchar(arg.at(0).toLatin1());
        else if (what == u"descriptor") {
            // field:offset:value; a letter value rewrites the name as that of the first field
            uchar* d = h + 32 + 32 * damage.section(u':', 1, 1).toInt();
            // Descriptors follow the 32-byte leading block at 32 bytes each, so field n starts at
            // 32 + 32 * n. Within a descriptor, offset 16 is the length and 17 the decimals.
            const int at = damage.section(u':', 2, 2).toInt();
            const QString value = damage.section(u':', 3, 3);
            // Only the 11 name bytes are copied.
            if (value.at(0).isLetter()) std::copy_n(h + 32, 11, d);
            else d[at] = uchar(value.toInt());
        }
        else if (what == u"memo") {
            // The pointer is written as ten characters right-justified with blanks, replacing the
            // ten bytes of OBS in record 1.
            const QByteArray pointer = arg.toLatin1().rightJustified(10, ' ');
            // OBS starts after the record's first byte plus the widths of CODIG 13, NOME 30, QUANT
            // 12, NUM 6, DTEMI 8 and ATIVO 1, so 71 bytes past the header.
            const int memoOffset = headerLength + 1 + 13 + 30 + 12 + 6 + 8 + 1;
            bytes.replace(memoOffset, 10, pointer);
        }
        // The file is emptied and written again, so a truncated image actually shortens the file.
        file.resize(0);
        file.write(bytes);
        file.close();
        try {
            dbf::DbfTable table(path, QStringLiteral("BAD"), {});
            // Every value of every record is read, so faults that only surface when a field is
            // read are reached too.
            for (quint32 n = 1; n <= table.recordCount(); ++n)
                for (int f = 0; f < table.structure().fields.size(); ++f) table.value(n, f);
            QFAIL("the damaged file was read without an error");
        } catch (const kq::Error& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
            // The message must name the file, whose base name is bad.
            QVERIFY2(e.message().contains(QStringLiteral("bad.")), qPrintable(e.message()));
        }
    }

    // Every kind of table we write reads back the same with python3-dbfread.
    void dbfreadReadsWhatWeWrite_data() {
        QTest::addColumn<TableFormat>("format");
        QTest::newRow("dBase III") << TableFormat::DBase3;
        QTest::newRow("Clipper") << TableFormat::Clipper;
        QTest::newRow("dBase IV") << TableFormat::DBase4;
        QTest::newRow("FoxPro 2") << TableFormat::FoxPro2;
        QTest::newRow("Visual FoxPro") << TableFormat::VisualFoxPro;
    }
    void dbfreadReadsWhatWeWrite() {
        QFETCH(TableFormat, format);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.dbf"));
        QList<FieldSpec> fields = kCommonFields;
        const bool vfp = format == TableFormat::VisualFoxPro;
        // The Visual FoxPro table also gets I, B, Y and T fields, with matching values appended to
        // each row below.
        if (vfp)
            fields += QList<FieldSpec>{{QStringLiteral("QTD"), 'I'}, {QStringLiteral("VALOR"), 'B', 8, 2},
                                       {QStringLiteral("CUSTO"), 'Y'}, {QStringLiteral("MOMENTO"), 'T'}};
        dbf::createTable(path, format, fields, 0x03);
        for (int i = 0; i < 4; ++i) {
            QList<Value> row = sampleRow(i);
            if (vfp)
                row += QList<Value>{i * 1000, 2.5 * i, kq::Decimal(12345 + i, 4),
                                    QDateTime(QDate(2023, 5, 6), QTime(7, 8, 9 + i))};
            // The third argument is true only for i == 2, the record dbfread must leave out, so
            // three of the four remain.
            test::appendRecord(path, row, i == 2);
        }
        QString error;
        const QByteArray json = test::runPython(QStringLiteral(R"(
import sys, json, datetime, decimal
import dbfread
rows = []
for r in dbfread.DBF(sys.argv[1], encoding='cp1252', char_decode_errors='strict'):
    out = {}
    for k, v in r.items():
        if isinstance(v, (datetime.date, datetime.datetime)): v = v.isoformat(sep=' ') if isinstance(v, datetime.datetime) else v.isoformat()
        elif isinstance(v, decimal.Decimal): v = float(v)
        elif isinstance(v, bytes): v = v.hex()
        out[k] = v
    rows.append(out)
print(json.dumps(rows))
)"), {path}, &error);
        if (json.isEmpty()) QSKIP(qPrintable(QStringLiteral("python3-dbfread is not usable: ") + error));
        const QJsonArray rows = QJsonDocument::fromJson(json).array();
        QCOMPARE(rows.size(), 3);  // the deleted record is not among them
        dbf::DbfTable table(path, QStringLiteral("T"), {});
        int row = 0;
        // Our deleted records are skipped the same way, so row walks dbfread's list in step with
        // ours.
        for (quint32 n = 1; n <= table.recordCount(); ++n) {
            if (dbf::DbfTable::isDeleted(table.record(n))) continue;
            const QJsonObject theirs = rows[row++].toObject();
            for (int f = 0; f < table.structure().fields.size(); ++f) {
                const auto& field = table.structure().fields[f];
                const Value ours = table.value(n, f);
                const QJsonValue their = theirs.value(field.name);
                const QString where = QStringLiteral("record %1 field %2").arg(n).arg(field.name);
                // Numbers compare as doubles within 1e-9, because dbfread's Decimals are turned
                // into floats for the JSON.
                if (field.type == 'N' || field.type == 'I' || field.type == 'B' || field.type == 'Y')
                    QVERIFY2(qAbs(ours.toDouble() - their.toDouble()) < 1e-9, qPrintable(where));
                else if (field.type == 'L')
                    QVERIFY2(ours.holds<bool>() && ours.get<bool>() == their.toBool(), qPrintable(where));
                else if (field.type == 'D')
                    QCOMPARE(ours.toDate().toString(Qt::ISODate), their.toString());
                else if (field.type == 'T')
                    QCOMPARE(ours.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), their.toString());
                else {
                    // Our text keeps the field's padding, so trailing blanks are removed before
                    // comparing.
                    QString text = ours.toText();
                    while (text.endsWith(u' ')) text.chop(1);
                    // dbfread takes a dBase IV memo's length without its 8-byte block header and so reads
                    // 8 bytes of the block's padding after the text.
                    QString theirText = their.toString();
                    while (theirText.endsWith(QChar(0))) theirText.chop(1);
                    QCOMPARE(text, theirText);
                }
            }
        }
    }

    // Tables that python3-dbf writes read correctly through our layer.
    void readsWhatPythonDbfWrites_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("dBase III") << "db3";
        QTest::newRow("FoxPro") << "fp";
        QTest::newRow("Visual FoxPro") << "vfp";
    }
    void readsWhatPythonDbfWrites() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("py.dbf"));
        QString error;
        const QByteArray out = test::runPython(QStringLiteral(R"(
import sys, datetime, dbf
kind = sys.argv[2]
fields = 'NOME C(20); QUANT N(10,2); DTEMI D; ATIVO L; OBS M'
if kind == 'vfp': fields += '; QTD I; VALOR B'
t = dbf.Table(sys.argv[1], fields, dbf_type=kind, codepage='cp1252')
t.open(mode=dbf.READ_WRITE)
for i in range(3):
    row = ('CAÇÃO %d' % i, 1.25 * i, datetime.date(2022, 1, 1 + i), i % 2 == 0, 'memo É %d' % i)
    if kind == 'vfp': row += (i * 7, i / 4)
    t.append(row)
dbf.delete(t[1])
t.close()
print('ok')
)"), {path, kind}, &error);
        if (out.isEmpty()) QSKIP(qPrintable(QStringLiteral("python3-dbf is not usable: ") + error));
        dbf::DbfTable table(path, QStringLiteral("PY"), {});
        // Record 2 is the one dbf.delete marked, since t[1] is the second row appended.
        QCOMPARE(table.recordCount(), 3u);
        QVERIFY(dbf::DbfTable::isDeleted(table.record(2)));
        QVERIFY(!dbf::DbfTable::isDeleted(table.record(3)));
        const auto& s = table.structure();
        // Record 3 comes from i = 2: QUANT 1.25 * 2 = 2.50, the date 2022-01-03, ATIVO true for
        // even i, QTD 2 * 7 = 14 and VALOR 2 / 4 = 0.5.
        QCOMPARE(table.value(3, s.fieldIndex(QStringLiteral("NOME"))).toText().trimmed(), QStringLiteral("CAÇÃO 2"));
        QCOMPARE(table.value(3, s.fieldIndex(QStringLiteral("QUANT"))).toDecimal(), kq::Decimal(250, 2));
        QCOMPARE(table.value(3, s.fieldIndex(QStringLiteral("DTEMI"))).toDate(), QDate(2022, 1, 3));
        QCOMPARE(table.value(3, s.fieldIndex(QStringLiteral("ATIVO"))).get<bool>(), true);
        QCOMPARE(table.value(3, s.fieldIndex(QStringLiteral("OBS"))).toText(), QStringLiteral("memo É 2"));
        if (kind == u"vfp") {
            QCOMPARE(table.value(3, s.fieldIndex(QStringLiteral("QTD"))).toInt(), 14);
            QCOMPARE(table.value(3, s.fieldIndex(QStringLiteral("VALOR"))).toDouble(), 0.5);
        }
        // Our writes into their table read back, and the bytes we did not change stay as they were.
        const QByteArray untouched = QByteArray(reinterpret_cast<const char*>(table.record(1)), s.recordLength);
        {
            // Record 1's bytes were captured just before. Now only the OBS memo of record 3 is
            // replaced through lockRecord, encode and writeRecord, and finish(true) keeps the
            // change.
            QByteArray image = table.lockRecord(3);
            table.encode(s.fieldIndex(QStringLiteral("OBS")), Value("novo memo"), image, false);
            table.writeRecord(3, image);
            table.finish(true);
        }
        // s still refers to the first table's structure, whose field indices the reopened file
        // shares.
        dbf::DbfTable reread(path, QStringLiteral("PY"), {});
        QCOMPARE(reread.value(3, s.fieldIndex(QStringLiteral("OBS"))).toText(), QStringLiteral("novo memo"));
        // Record 1 must be byte for byte what python3-dbf wrote, though record 3 was rewritten.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(reread.record(1)), s.recordLength), untouched);
    }
};

QTEST_GUILESS_MAIN(TestDbfFiles)
#include "tst_dbf_files.moc"

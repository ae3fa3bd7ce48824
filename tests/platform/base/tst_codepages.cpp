/*
 * Checks the code-page layer: encode and decode of known text against known bytes, a lossless
 * round trip of every byte for every page, the error raised for characters a page lacks, parsing
 * of page names, and the mapping between pages and DBF marks. Each check is a Qt data-driven pair,
 * where the _data slot fills rows and the matching slot fetches one row at a time. Rows that
 * expect no page use -1, which each check turns into an expected empty optional.
 */
#include "base/CodePages.h"
#include "base/Error.h"

#include <QTest>

using kq::codepage::CodePage;

// Registers CodePage with Qt's meta-type system so it can be a QTest column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(CodePage)

class TestCodePages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The Portuguese capitals the suite's data is full of, at the bytes each code page gives them.
    void portugueseLetters_data() {
        QTest::addColumn<CodePage>("page");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        const QString text = QStringLiteral("AÇÃOÉ");
        // Each row is checked in both directions, so the bytes must be the only encoding of the
        // text and the text the only decoding of the bytes.
        QTest::newRow("CP850") << CodePage::Cp850 << text << QByteArray("A\x80\xC7O\x90");
        QTest::newRow("CP1252") << CodePage::Cp1252 << text << QByteArray("A\xC7\xC3O\xC9");
        QTest::newRow("LATIN1") << CodePage::Latin1 << text << QByteArray("A\xC7\xC3O\xC9");
        QTest::newRow("CP860") << CodePage::Cp860 << text << QByteArray("A\x80\x8EO\x90");
        QTest::newRow("CP1254") << CodePage::Cp1254 << text << QByteArray("A\xC7\xC3O\xC9");
        QTest::newRow("CP437 Ç É") << CodePage::Cp437 << QStringLiteral("ÇÉ") << QByteArray("\x80\x90");
        QTest::newRow("CP865 Ç É") << CodePage::Cp865 << QStringLiteral("ÇÉ") << QByteArray("\x80\x90");
        QTest::newRow("CP852 Ç É") << CodePage::Cp852 << QStringLiteral("ÇÉ") << QByteArray("\x80\x90");
        QTest::newRow("CP1250 Ç É") << CodePage::Cp1250 << QStringLiteral("ÇÉ") << QByteArray("\xC7\xC9");
        QTest::newRow("CP866 Ж") << CodePage::Cp866 << QStringLiteral("Ж") << QByteArray("\x86");
        QTest::newRow("CP1251 Ж") << CodePage::Cp1251 << QStringLiteral("Ж") << QByteArray("\xC6");
        QTest::newRow("CP1253 Ω") << CodePage::Cp1253 << QStringLiteral("Ω") << QByteArray("\xD9");
        QTest::newRow("CP1252 euro") << CodePage::Cp1252 << QStringLiteral("€") << QByteArray("\x80");
        // Plain ASCII, including a tab, must pass through a DOS page unchanged.
        QTest::newRow("ASCII") << CodePage::Cp850 << QStringLiteral("R$ 1,50\t") << QByteArray("R$ 1,50\t");
    }
    void portugueseLetters() {
        QFETCH(CodePage, page);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(kq::codepage::encode(page, text), bytes);
        QCOMPARE(kq::codepage::decode(page, bytes), text);
    }

    void everyByteRoundTrips_data() {
        QTest::addColumn<CodePage>("page");
        // Walks the enum by integer from 0 up to Latin1, so it reaches every page only while
        // Latin1 stays the highest value and the values run without gaps.
        for (int p = 0; p <= int(CodePage::Latin1); ++p) {
            const auto page = CodePage(p);
            // The row is named after the page's own name, so a failure report shows which page
            // broke.
            QTest::newRow(qPrintable(kq::codepage::name(page))) << page;
        }
    }
    // Bytes the code page leaves undefined (0x81 in CP1252) must also come back unchanged.
    void everyByteRoundTrips() {
        QFETCH(CodePage, page);
        QByteArray all;
        for (int b = 0; b < 256; ++b) all.append(char(b));
        const QString text = kq::codepage::decode(page, all);
        // A size of exactly 256 means each byte became exactly one UTF-16 unit: none was dropped,
        // merged or expanded into a pair.
        QCOMPARE(text.size(), 256);
        QCOMPARE(kq::codepage::encode(page, text), all);
    }

    void unencodableCharacter_data() {
        QTest::addColumn<CodePage>("page");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named");
        // The expected name is the code point in U+XXXX form. The emoji row expects U+1F600, so
        // the message must name the whole character rather than its two UTF-16 halves.
        QTest::newRow("euro in CP850") << CodePage::Cp850 << QStringLiteral("R$ 5 €") << QStringLiteral("U+20AC");
        QTest::newRow("Ã in CP437") << CodePage::Cp437 << QStringLiteral("SÃO") << QStringLiteral("U+00C3");
        QTest::newRow("emoji in CP1252") << CodePage::Cp1252 << QStringLiteral("a😀") << QStringLiteral("U+1F600");
        QTest::newRow("euro in Latin1") << CodePage::Latin1 << QStringLiteral("€") << QStringLiteral("U+20AC");
    }
    void unencodableCharacter() {
        QFETCH(CodePage, page);
        QFETCH(QString, text);
        QFETCH(QString, named);
        // tryEncode signals failure with an empty optional, while encode signals it by throwing
        // kq::Error; both are checked on the same text.
        QVERIFY(!kq::codepage::tryEncode(page, text).has_value());
        try {
            kq::codepage::encode(page, text);
            QFAIL("encode accepted a character the code page does not have");
        } catch (const kq::Error& e) {
            // The message must carry both the offending code point and the page name; it is passed
            // as the failure text so a mismatch shows the message itself.
            QVERIFY2(e.message().contains(named), qPrintable(e.message()));
            QVERIFY2(e.message().contains(kq::codepage::name(page)), qPrintable(e.message()));
        }
    }

    void names_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("page");
        QTest::newRow("1252") << "1252" << int(CodePage::Cp1252);
        QTest::newRow("CP1252") << "CP1252" << int(CodePage::Cp1252);
        QTest::newRow("WIN1252") << "WIN1252" << int(CodePage::Cp1252);
        QTest::newRow("windows-1252") << "windows-1252" << int(CodePage::Cp1252);
        QTest::newRow("ibm850") << "ibm850" << int(CodePage::Cp850);
        // Surrounding blanks are ignored and letter case does not matter in names.
        QTest::newRow("cp 850 blanks") << " cp850 " << int(CodePage::Cp850);
        QTest::newRow("ISO-8859-1") << "ISO-8859-1" << int(CodePage::Latin1);
        QTest::newRow("ISO8859_1") << "ISO8859_1" << int(CodePage::Latin1);
        // An encoding the layer does not model, an empty name, and an unknown page number all give
        // no page.
        QTest::newRow("UTF8") << "UTF8" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("unknown number") << "1255" << -1;
    }
    void names() {
        QFETCH(QString, text);
        QFETCH(int, page);
        const auto found = kq::codepage::fromName(text);
        // The expected page is stored as an int so -1 can mean that no page is expected.
        QCOMPARE(found.has_value(), page >= 0);
        if (found) QCOMPARE(int(*found), page);
    }

    void dbfMarks_data() {
        QTest::addColumn<int>("mark");
        QTest::addColumn<int>("page");
        // Mark 0 means the file declares no code page.
        QTest::newRow("none") << 0x00 << -1;
        QTest::newRow("0x01 CP437") << 0x01 << int(CodePage::Cp437);
        QTest::newRow("0x02 CP850") << 0x02 << int(CodePage::Cp850);
        QTest::newRow("0x03 CP1252") << 0x03 << int(CodePage::Cp1252);
        QTest::newRow("0x24 CP860") << 0x24 << int(CodePage::Cp860);
        // Two marks can lead to one page: 0x02 and 0x25 both give Cp850, and 0x03 and 0x57 both
        // give Cp1252.
        QTest::newRow("0x25 CP850") << 0x25 << int(CodePage::Cp850);
        QTest::newRow("0x57 CP1252") << 0x57 << int(CodePage::Cp1252);
        QTest::newRow("0x64 CP852") << 0x64 << int(CodePage::Cp852);
        QTest::newRow("0x65 CP866") << 0x65 << int(CodePage::Cp866);
        QTest::newRow("0x66 CP865") << 0x66 << int(CodePage::Cp865);
        QTest::newRow("0xC8 CP1250") << 0xC8 << int(CodePage::Cp1250);
        QTest::newRow("0xC9 CP1251") << 0xC9 << int(CodePage::Cp1251);
        // Marks for pages the layer lacks give no page rather than a guess.
        QTest::newRow("0x67 CP861 not known") << 0x67 << -1;
        QTest::newRow("0x7B Shift-JIS not known") << 0x7B << -1;
    }
    void dbfMarks() {
        QFETCH(int, mark);
        QFETCH(int, page);
        const auto found = kq::codepage::fromDbfMark(quint8(mark));
        QCOMPARE(found.has_value(), page >= 0);
        if (found) QCOMPARE(int(*found), page);
    }

    // Writing a page's mark and reading it back must give the same page. When several marks share
    // a page, dbfMark may return any one of them.
    void markOfEveryPageReadsBack() {
        for (int p = 0; p <= int(CodePage::Latin1); ++p) {
            const auto page = CodePage(p);
            const quint8 mark = kq::codepage::dbfMark(page);
            // Latin1 has no DBF mark: it writes 0, which fromDbfMark reads as no page, so the
            // round trip cannot apply to it.
            if (page == CodePage::Latin1) {
                QCOMPARE(mark, quint8(0));
                continue;
            }
            // Comparing whole optionals also fails when fromDbfMark returns nothing.
            QCOMPARE(kq::codepage::fromDbfMark(mark), std::optional<CodePage>(page));
        }
    }
};

// Runs without any Qt application object, since these checks need no event loop.
QTEST_APPLESS_MAIN(TestCodePages)
#include "tst_codepages.moc"

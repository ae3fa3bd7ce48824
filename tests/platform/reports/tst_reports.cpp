/*
 * Tests the report module in three layers: number, date and value formatting through table-driven
 * QTest data, page plans from paginate over reports that only have band heights, and real PDFs
 * from writePdfFile checked with the Poppler command-line tools. The helpers sized and listing
 * build the reports. describe turns a page plan into one short string, so an expected layout reads
 * as a single literal. The PDF tests check text per page, the embedded font and where ink falls on
 * a rendered page. They skip themselves when pdftotext or pdftoppm is not installed.
 */
#include "PopplerTools.h"
#include "TestPaths.h"

#include "base/Error.h"
#include "reports/DisplayMask.h"
#include "reports/Pagination.h"
#include "reports/ReportPdf.h"
#include "sql/MemTable.h"

#include <QFontDatabase>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace kq::reports;
using kq::Decimal;
using kq::sql::Value;

// Registering Value as a metatype lets valueKinds use it as a QTest data column through
// addColumn<Value> and QFETCH.
Q_DECLARE_METATYPE(kq::sql::Value)

namespace {

// A report with a header of `header` mm, details of `detail` mm, a summary of `summary` mm and a footer of
// `footer` mm on A4 with 10 mm margins (277 mm of printable height).
Report sized(double header, double detail, double summary, double footer) {
    // Only the four band heights are set and every band keeps no elements, so paginate works on
    // pure heights.
    Report r;
    r.pageHeader.heightMm = header;
    r.detail.heightMm = detail;
    r.summary.heightMm = summary;
    r.pageFooter.heightMm = footer;
    return r;
}

// "first:rows" a page, "S" where the summary is printed: "0:50 50:0S".
QString describe(const std::vector<PagePlan>& pages) {
    QStringList parts;
    // Each plan becomes firstRow:rows with an S when it carries the summary; 51 rows of 5 mm under
    // a 29 mm summary give "0:50 50:1S".
    for (const PagePlan& p : pages) parts << QStringLiteral("%1:%2%3").arg(p.firstRow).arg(p.rows).arg(p.summary ? "S" : "");
    return parts.join(u' ');
}

// A listing: a header with title and column headings, one line a row (code, description, amount, date),
// the total in the summary, the page number in the footer.
Report listing() {
    Report r;
    r.title = QStringLiteral("LISTAGEM");
    // Full-width elements take the width of the printable area, while the columns sit at fixed
    // millimetre offsets and end at 155 + 35 = 190 mm.
    const double width = r.printableMm().width();
    // The 16 mm header holds the title (0 to 8 mm), the headings (10 to 15 mm) and the rule at
    // 15.5 mm. drawsInkWhereTheBandsAre relies on these figures for its strips.
    r.pageHeader.heightMm = 16;
    r.pageHeader.elements = {
        Element::label({0, 0, width, 8}, QStringLiteral("LISTAGEM DE TESTE"), {12, true}, Qt::AlignCenter),
        Element::label({0, 10, 30, 5}, QStringLiteral("CODIGO"), {8, true}),
        Element::label({30, 10, 80, 5}, QStringLiteral("DESCRIÇÃO"), {8, true}),
        Element::label({110, 10, 40, 5}, QStringLiteral("VALOR"), {8, true}, Qt::AlignRight | Qt::AlignVCenter),
        Element::label({155, 10, 35, 5}, QStringLiteral("DATA"), {8, true}),
        Element::line(0, 15.5, width, 15.5),
    };
    r.detail.heightMm = 5;
    r.detail.borders = Qt::RightEdge | Qt::BottomEdge;
    // The third argument of fieldBox is a mask: "00000" pads COD to five digits, so row 0 prints
    // 00001, "#,##0.00" groups the amount, and the date mask prints day/month/year.
    r.detail.elements = {
        Element::fieldBox({0, 0, 30, 5}, QStringLiteral("COD"), QStringLiteral("00000")),
        Element::fieldBox({30, 0, 80, 5}, QStringLiteral("DESCR")),
        Element::fieldBox({110, 0, 40, 5}, QStringLiteral("VALOR"), QStringLiteral("#,##0.00"), {},
                          Qt::AlignRight | Qt::AlignVCenter),
        Element::fieldBox({155, 0, 35, 5}, QStringLiteral("DATA"), QStringLiteral("dd/mm/yyyy")),
    };
    // The summary text is a fixed label, not a sum of the rows, so its expected string is the same
    // for any row count.
    r.summary.heightMm = 12;
    r.summary.elements = {Element::box({0, 1, width, 10}),
                          Element::label({2, 3, 100, 6}, QStringLiteral("TOTAL GERAL.....: 1.234.567,89"), {9, true})};
    r.pageFooter.heightMm = 5;
    // The {page} and {pages} markers are filled in per page; drawsPagesWithTheirTexts expects
    // "PÁGINA 2 DE 3" on the second of three pages.
    r.pageFooter.elements = {Element::label({0, 0, width, 5}, QStringLiteral("PÁGINA {page} DE {pages}"), {7},
                                            Qt::AlignRight | Qt::AlignVCenter)};
    return r;
}

// The row callback for RowCallbackSource, keyed by zero-based row and field name; any other field
// gives a null Value. Row 0 gives COD 1 and Decimal(123450, 2) = 1234.50, printed 1.234,50. Row
// 119 gives 123569, printed 1.235,69, which is checked on the last page. The date repeats every 30
// rows because of row % 30.
Value listingValue(int row, const QString& field) {
    if (field == u"COD") return row + 1;
    if (field == u"DESCR") return QStringLiteral("PRODUTO %1").arg(row + 1);
    if (field == u"VALOR") return Decimal(123450 + row, 2);  // 1.234,50 and on
    if (field == u"DATA") return QDate(2026, 11, 1).addDays(row % 30);
    return {};
}

}  // namespace

class TestReports : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // In these masks ',' and '.' only mark grouping and decimal places, while the output always
    // uses '.' for groups and ',' for decimals. Sections split by ';' give the positive, negative
    // and zero forms, and quoted text is copied as is.
    void numberMasks_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("expected");
        QTest::newRow("grouping and decimals") << "1234.5" << "#,##0.00" << "1.234,50";
        QTest::newRow("millions") << "1234567.891" << "#,##0.00" << "1.234.567,89";
        QTest::newRow("under a thousand") << "999.5" << "#,##0.00" << "999,50";
        QTest::newRow("zero keeps its places") << "0" << "#,##0.00" << "0,00";
        QTest::newRow("negative grouped") << "-1234.5" << "#,##0.00" << "-1.234,50";
        // Rounding 999.995 to two places reaches 1000.00, so the carry must add a grouping
        // separator that the unrounded value lacked.
        QTest::newRow("rounding carries into a group") << "999.995" << "#,##0.00" << "1.000,00";
        QTest::newRow("report value mask") << "12.5" << "#0.00" << "12,50";
        QTest::newRow("no grouping without a comma") << "12345.6" << "0.00" << "12345,60";
        QTest::newRow("half away from zero") << "2.345" << "0.00" << "2,35";
        QTest::newRow("negative half away from zero") << "-2.345" << "0.00" << "-2,35";
        // A value that rounds to zero is shown without a minus sign, so a tiny negative prints
        // "0,00" and not "-0,00".
        QTest::newRow("rounded to zero has no sign") << "-0.001" << "0.00" << "0,00";
        QTest::newRow("count padded") << "7" << "0000" << "0007";
        QTest::newRow("count wider than the mask") << "12345" << "0000" << "12345";
        // A '#' before the point is optional, so an integer part of zero prints nothing and only
        // ",5" is left.
        QTest::newRow("optional integer digit") << "0.5" << "#.##" << ",5";
        QTest::newRow("optional decimals dropped") << "1.5" << "0.0#" << "1,5";
        QTest::newRow("optional decimals kept") << "1.567" << "0.0#" << "1,57";
        QTest::newRow("integer mask rounds") << "2.5" << "0" << "3";
        QTest::newRow("prefix") << "10" << "R$ #,##0.00" << "R$ 10,00";
        QTest::newRow("quoted suffix") << "3" << "0 'itens'" << "3 itens";
        QTest::newRow("negative section") << "-5" << "0.00;(0.00)" << "(5,00)";
        QTest::newRow("zero section") << "0" << "0.00;(0.00);'zero'" << "zero";
        QTest::newRow("empty mask: shortest text") << "1234.50" << "" << "1234,5";
    }
    void numberMasks() {
        QFETCH(QString, value);
        QFETCH(QString, mask);
        QFETCH(QString, expected);
        // Decimal::fromText takes the dot-separated inputs exactly, so half-way cases like 2.345
        // are not blurred by binary floating point.
        QCOMPARE(formatNumber(Decimal::fromText(value), mask), expected);
    }

    void dateMasks_data() {
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("expected");
        const QDateTime moment(QDate(2026, 3, 5), QTime(7, 8, 9));
        QTest::newRow("date") << moment << "dd/mm/yyyy" << "05/03/2026";
        QTest::newRow("short parts") << moment << "d/m/yy" << "5/3/26";
        QTest::newRow("date and time") << moment << "dd/mm/yyyy hh:nn:ss" << "05/03/2026 07:08:09";
        // After an hour part, "mm" is read as minutes (08) and not as the month (03); "nn" is the
        // other spelling of minutes.
        QTest::newRow("m after an hour is minutes") << moment << "hh:mm" << "07:08";
        QTest::newRow("quoted text") << moment << "'dia' dd" << "dia 05";
        // At midnight with no mask only the date is printed; the date-time row in valueKinds shows
        // the time appears when it is not midnight.
        QTest::newRow("empty mask at midnight") << QDateTime(QDate(2026, 3, 5), QTime(0, 0)) << "" << "05/03/2026";
        // An invalid QDateTime formats to an empty string whatever the mask.
        QTest::newRow("invalid value") << QDateTime() << "dd/mm/yyyy" << "";
    }
    void dateMasks() {
        QFETCH(QDateTime, value);
        QFETCH(QString, mask);
        QFETCH(QString, expected);
        QCOMPARE(formatDateTime(value, mask), expected);
    }

    // formatValue picks the formatter by the kind of value. A null gives empty text, text ignores
    // a numeric mask ("0012" stays as typed), and a double such as 0.1 + 0.2 is rounded to "0,30"
    // despite its binary error.
    void valueKinds_data() {
        QTest::addColumn<Value>("value");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("expected");
        QTest::newRow("null") << Value() << "#0.00" << "";
        QTest::newRow("text stands") << Value(QStringLiteral("0012")) << "#0.00" << "0012";
        QTest::newRow("integer") << Value(std::int64_t(42)) << "0000" << "0042";
        QTest::newRow("double") << Value(0.1 + 0.2) << "0.00" << "0,30";
        QTest::newRow("decimal") << Value(Decimal(1050, 2)) << "#0.00" << "10,50";
        QTest::newRow("date without mask") << Value(QDate(2024, 1, 15)) << "" << "15/01/2024";
        QTest::newRow("date-time") << Value(QDateTime(QDate(2024, 1, 15), QTime(10, 31, 2))) << "" << "15/01/2024 10:31:02";
    }
    void valueKinds() {
        QFETCH(Value, value);
        QFETCH(QString, mask);
        QFETCH(QString, expected);
        QCOMPARE(formatValue(value, mask), expected);
    }

    // Worked case: with a 29 mm summary, 44 rows use 220 mm, and 220 + 29 = 249 ≤ 252, so it fits.
    // 45 rows give 225 + 29 = 254, so the summary moves to a page of its own with no rows. 60 rows
    // of 4.2 mm are exactly 252 mm and must not spill a line onto a second page.
    void pageBreaks_data() {
        // Header 20 and footer 5 leave 252 mm: 50 detail lines of 5 mm a page.
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("detail");
        QTest::addColumn<double>("summary");
        QTest::addColumn<QString>("expected");
        // Even with no rows one page is planned, so the header and summary still print.
        QTest::newRow("no rows: header and summary") << 0 << 5.0 << 29.0 << "0:0S";
        QTest::newRow("a few rows") << 3 << 5.0 << 29.0 << "0:3S";
        QTest::newRow("summary fits below the rows") << 44 << 5.0 << 29.0 << "0:44S";
        QTest::newRow("summary goes to a page of its own") << 45 << 5.0 << 29.0 << "0:45 45:0S";
        QTest::newRow("full page") << 50 << 5.0 << 29.0 << "0:50 50:0S";
        QTest::newRow("one row over") << 51 << 5.0 << 29.0 << "0:50 50:1S";
        QTest::newRow("several pages") << 120 << 5.0 << 29.0 << "0:50 50:50 100:20S";
        QTest::newRow("no summary band") << 100 << 5.0 << 0.0 << "0:50 50:50";
        QTest::newRow("lines that fill the page exactly") << 60 << 4.2 << 0.0 << "0:60";
    }
    void pageBreaks() {
        QFETCH(int, rows);
        QFETCH(double, detail);
        QFETCH(double, summary);
        QFETCH(QString, expected);
        QCOMPARE(describe(paginate(sized(20, detail, summary, 5), rows)), expected);
    }

    // Against 252 mm of room, a 260 mm detail or summary can never fit on any page, so paginate
    // must throw instead of planning endless pages.
    void bandsTallerThanThePage_data() {
        QTest::addColumn<double>("detail");
        QTest::addColumn<double>("summary");
        QTest::newRow("detail") << 260.0 << 10.0;
        QTest::newRow("summary") << 5.0 << 260.0;
    }
    void bandsTallerThanThePage() {
        QFETCH(double, detail);
        QFETCH(double, summary);
        QVERIFY_THROWS_EXCEPTION(kq::Error, paginate(sized(20, detail, summary, 5), 10));
    }

    // The family from reportFontFamily must be installed. Where Liberation Sans is present, only
    // Arial or Liberation Sans are accepted, because both share Arial's metrics.
    void fontHasArialMetrics() {
        const QString family = reportFontFamily();
        QVERIFY(QFontDatabase::families().contains(family, Qt::CaseInsensitive));
        if (QFontDatabase::families().contains(QStringLiteral("Liberation Sans")))
            QVERIFY2(family == u"Arial" || family == u"Liberation Sans", qPrintable(family));
    }

    // 120 rows of 5 mm: pages of 51 lines (277 - 16 - 5 = 256 mm), the summary below the last rows.
    void drawsPagesWithTheirTexts() {
        if (!kq::test::hasProgram(QStringLiteral("pdftotext"))) QSKIP("pdftotext is not installed");
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("listagem.pdf"));
        const RowCallbackSource rows(120, listingValue);
        // writePdfFile returns the number of pages written: 51 + 51 + 18 rows, with the 12 mm
        // summary fitting under the last 90 mm of rows.
        QCOMPARE(writePdfFile(listing(), rows, pdf), 3);

        const QStringList pages = kq::test::pdfPageTexts(pdf);
        QCOMPARE(pages.size(), 3);
        for (int p = 0; p < 3; ++p) {
            QVERIFY2(pages[p].contains(QStringLiteral("LISTAGEM DE TESTE")), qPrintable(pages[p]));
            QVERIFY(pages[p].contains(QStringLiteral("DESCRIÇÃO")));
            QVERIFY(pages[p].contains(QStringLiteral("PÁGINA %1 DE 3").arg(p + 1)));
        }
        QVERIFY(pages[0].contains(QStringLiteral("00001")));
        QVERIFY(pages[0].contains(QStringLiteral("1.234,50")));
        QVERIFY(pages[0].contains(QStringLiteral("01/11/2026")));
        QVERIFY(pages[0].contains(QStringLiteral("PRODUTO 51")));
        // Row 51 (zero-based) is "PRODUTO 52", the first line of the second page, so this pair
        // pins the page break exactly.
        QVERIFY(!pages[0].contains(QStringLiteral("PRODUTO 52")));
        QVERIFY(pages[1].contains(QStringLiteral("PRODUTO 52")));
        QVERIFY(pages[2].contains(QStringLiteral("PRODUTO 120")));
        QVERIFY(pages[2].contains(QStringLiteral("1.235,69")));
        QVERIFY(pages[2].contains(QStringLiteral("TOTAL GERAL.....: 1.234.567,89")));
        // The summary is printed only with the last page's rows and never repeated on earlier
        // pages.
        QVERIFY(!pages[1].contains(QStringLiteral("TOTAL GERAL")));

        if (kq::test::hasProgram(QStringLiteral("pdffonts"))) {
            const QString fonts = kq::test::runProgram(QStringLiteral("pdffonts"), {pdf});
            // pdffonts prints font names without blanks, so the family is compared with its spaces
            // removed.
            QVERIFY2(fonts.contains(QString(reportFontFamily()).remove(u' ')), qPrintable(fonts));
        }
    }

    void drawsInkWhereTheBandsAre() {
        if (!kq::test::hasProgram(QStringLiteral("pdftoppm"))) QSKIP("pdftoppm is not installed");
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("listagem.pdf"));
        writePdfFile(listing(), RowCallbackSource(3, listingValue), pdf);
        kq::test::runProgram(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"),
                                                          QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
        const QImage page(dir.filePath(QStringLiteral("page.png")));
        QVERIFY(!page.isNull());
        QCOMPARE(page.size(), QSize(595, 842));  // A4 at 72 dpi
        // Ink in a horizontal strip (millimetres from the top of the page).
        const auto inked = [&](double fromMm, double toMm) {
            // Pixels per millimetre: 72 / 25.4 ≈ 2.835, so the strip from 10 mm starts at pixel
            // row 28. Pixels with gray below 128 count as ink.
            const double px = 72.0 / 25.4;
            int dark = 0;
            for (int y = int(fromMm * px); y < int(toMm * px); ++y)
                for (int x = 0; x < page.width(); ++x)
                    if (qGray(page.pixel(x, y)) < 128) ++dark;
            return dark;
        };
        QVERIFY(inked(10, 26) > 50);     // header
        QVERIFY(inked(26, 41) > 50);     // three detail lines
        QVERIFY(inked(60, 270) == 0);    // nothing between the summary and the footer
        QVERIFY(inked(282, 287) > 10);   // footer
        QVERIFY(inked(0, 9.5) == 0);     // top margin
    }

    // The rows are inserted with COD 2 before COD 1 and then sorted, so PRIMEIRO printing before
    // SEGUNDO shows that MemTableSource reads the table in its sorted order. The Decimal field has
    // scale 2 and the date's day equals COD.
    void memTableRows() {
        if (!kq::test::hasProgram(QStringLiteral("pdftotext"))) QSKIP("pdftotext is not installed");
        kq::sql::MemTable table({{QStringLiteral("COD"), kq::sql::FieldKind::Integer},
                                 {QStringLiteral("DESCR"), kq::sql::FieldKind::Text, 40},
                                 {QStringLiteral("VALOR"), kq::sql::FieldKind::Decimal, 0, 2},
                                 {QStringLiteral("DATA"), kq::sql::FieldKind::Date}});
        for (const auto& [cod, descr, valor] : {std::tuple{2, "SEGUNDO", "10.5"}, std::tuple{1, "PRIMEIRO", "2500"}}) {
            table.insert();
            table.setValue(QStringLiteral("COD"), cod);
            table.setValue(QStringLiteral("DESCR"), QString::fromLatin1(descr));
            table.setValue(QStringLiteral("VALOR"), Decimal::fromText(QString::fromLatin1(valor)));
            table.setValue(QStringLiteral("DATA"), QDate(2026, 12, cod));
            table.post();
        }
        table.sortBy({QStringLiteral("COD")});
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("tabela.pdf"));
        QCOMPARE(writePdfFile(listing(), MemTableSource(table), pdf), 1);
        const QString text = kq::test::pdfPageTexts(pdf).join(QString());
        QVERIFY(text.indexOf(QStringLiteral("PRIMEIRO")) < text.indexOf(QStringLiteral("SEGUNDO")));
        QVERIFY(text.contains(QStringLiteral("2.500,00")));
        QVERIFY(text.contains(QStringLiteral("02/12/2026")));

        // This table has only COD, while listing also uses DESCR, VALOR and DATA, and rendering
        // must throw a kq::Error for that.
        kq::sql::MemTable lacking({{QStringLiteral("COD"), kq::sql::FieldKind::Integer}});
        lacking.insert();
        lacking.post();
        QVERIFY_THROWS_EXCEPTION(kq::Error, renderPdf(listing(), MemTableSource(lacking)));
    }

    // The PDF path lies in folders that do not exist; writing must throw and leave no file behind.
    void unwritableFile() {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("missing/folder/listagem.pdf"));
        QVERIFY_THROWS_EXCEPTION(kq::Error, writePdfFile(listing(), EmptySource(), pdf));
        QVERIFY(!QFile::exists(pdf));
    }
};


// QTEST_MAIN creates a full application object, which the font database and image loading need.
QTEST_MAIN(TestReports)
#include "tst_reports.moc"

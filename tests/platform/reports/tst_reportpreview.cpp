/*
 * Drives ReportPreview by clicking its named buttons, with ScriptedDialogs answering its file,
 * printer and message dialogs, over generated three-page PDFs. Each test builds its own preview
 * and dialogs, so page, zoom and dialog state start fresh in every test. Printing is checked by
 * having the printer write a PDF file. Each printed sheet and each original page is then rendered
 * to a small grey image with QPdfDocument, and each sheet is matched to the report page it shows
 * by pixel difference.
 */
#include "ScriptedDialogs.h"
#include "WindowFit.h"

#include "reports/ReportPdf.h"
#include "reports/ReportPreview.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cstdlib>
#include <limits>

using namespace kq::reports;
using Kind = kq::test::ScriptedDialogs::Kind;
using PrinterChoice = kq::test::ScriptedDialogs::PrinterChoice;
// Registers PrinterChoice as a metatype so that it can be a QTest data column.
Q_DECLARE_METATYPE(PrinterChoice)

namespace {

// Three pages: one line of text each, through the detail band of page height.
QByteArray threePages() {
    Report r;
    // With the detail band as tall as the printable area, each row fills one page, so three rows
    // give three pages. The callback gives row index plus one, so the pages show 1, 2 and 3.
    r.detail.heightMm = r.printableMm().height();
    r.detail.elements = {Element::fieldBox({0, 0, 100, 10}, QStringLiteral("N"))};
    return renderPdf(r, RowCallbackSource(3, [](int row, const QString&) { return kq::sql::Value(row + 1); }));
}

// Three pages, each its number in large type, to tell them apart on a printed sheet.
QByteArray threeNumberedPages() {
    Report r;
    r.detail.heightMm = r.printableMm().height();
    // The same three pages, but each number is drawn centred in a 150 by 100 box with
    // FontSpec{200, true, false}, so that it covers enough of the sheet for pages to be told apart
    // after printing.
    r.detail.elements = {Element::fieldBox({0, 0, 150, 100}, QStringLiteral("N"), {}, FontSpec{200, true, false},
                                           Qt::AlignCenter)};
    return renderPdf(r, RowCallbackSource(3, [](int row, const QString&) { return kq::sql::Value(row + 1); }));
}

void click(QWidget& w, const char* name) {
    // QVERIFY2 fails the test when no button has this name, but it returns only from click, not
    // from the calling test.
    auto* b = w.findChild<QPushButton*>(QLatin1String(name));
    QVERIFY2(b, name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// A page drawn small and grey, to tell the report's pages apart by sight.
QImage sight(QPdfDocument& pdf, int page) {
    const QSizeF points = pdf.pagePointSize(page);
    // 600 pixels wide, with the height keeping the page's proportions: a page of 595 by 842 points
    // gives 600 by 849. The render is drawn over white and then turned grey.
    QImage result(600, qRound(600 * points.height() / points.width()), QImage::Format_RGB32);
    result.fill(Qt::white);
    QPainter(&result).drawImage(0, 0, pdf.render(page, result.size()));
    return result.convertToFormat(QImage::Format_Grayscale8);
}

// How much two sights differ: the sum of their grey differences (the ink of one where the other is blank).
qint64 difference(const QImage& a, const QImage& b) {
    // Images of different sizes count as maximally different, so they never match.
    if (a.size() != b.size()) return std::numeric_limits<qint64>::max();
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* ra = a.constScanLine(y);
        const uchar* rb = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x) sum += std::abs(int(ra[x]) - int(rb[x]));
    }
    return sum;
}

// Which of `originals` (from 1) `printed` shows, or 0 when it is none of them: it must differ from that one by
// less than a quarter of that page's ink, and by less than half as much as from any other.
int pageShown(const QImage& printed, const QList<QImage>& originals) {
    // A white sheet of the printed size, used to measure how much ink a page has.
    QImage blank(printed.size(), QImage::Format_Grayscale8);
    blank.fill(255);
    QList<qint64> distances;
    for (const QImage& original : originals) distances << difference(printed, original);
    const auto nearest = std::min_element(distances.begin(), distances.end());
    const qint64 best = *nearest;
    const int index = int(nearest - distances.begin());
    // The nearest original must differ by no more than a quarter of its own ink, measured as its
    // difference from blank. For example, a page with ink 100000 allows a best distance of at most
    // 25000.
    if (best * 4 > difference(originals[index], blank)) return 0;
    for (int i = 0; i < distances.size(); ++i)
        if (i != index && best * 2 > distances[i]) return 0;
    return index + 1;
}

}  // namespace

class TestReportPreview : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The preview opens no larger than the smallest screen, whatever the screen it opens on.
    void fitsTheSmallestScreen() {
        kq::test::ScriptedDialogs dialogs;
        ReportPreview preview(threePages(), dialogs, QStringLiteral("R.pdf"));
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        // windowFitProblem returns an empty string when the window fits; otherwise its text
        // becomes the failure message.
        const QString problem = kq::test::windowFitProblem(preview);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    void pagesThrough_data() {
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<int>("page");
        // page is the zero-based current page after the buttons are clicked in order. btProxima on
        // the last page and btAnterior on the first leave the page unchanged.
        QTest::newRow("opens on the first") << QStringList{} << 0;
        QTest::newRow("next") << QStringList{"btProxima"} << 1;
        QTest::newRow("last") << QStringList{"btUltima"} << 2;
        QTest::newRow("next stops at the last") << QStringList{"btUltima", "btProxima"} << 2;
        QTest::newRow("previous") << QStringList{"btUltima", "btAnterior"} << 1;
        QTest::newRow("previous stops at the first") << QStringList{"btAnterior"} << 0;
        QTest::newRow("first") << QStringList{"btUltima", "btPrimeira"} << 0;
    }
    void pagesThrough() {
        QFETCH(QStringList, buttons);
        QFETCH(int, page);
        kq::test::ScriptedDialogs dialogs;
        ReportPreview preview(threePages(), dialogs, QStringLiteral("R.pdf"));
        preview.show();
        QCOMPARE(preview.pageCount(), 3);
        for (const QString& name : buttons) click(preview, qPrintable(name));
        QCOMPARE(preview.currentPage(), page);
        auto* position = preview.findChild<QLabel*>(QStringLiteral("lbPagina"));
        QVERIFY(position);
        // The label shows the page counted from 1, out of 3.
        QCOMPARE(position->text(), QStringLiteral("PÁGINA %1 DE 3").arg(page + 1));
        // Moving between pages shows no dialog.
        QVERIFY(dialogs.shown().isEmpty());
    }

    void zooms() {
        kq::test::ScriptedDialogs dialogs;
        ReportPreview preview(threePages(), dialogs, QStringLiteral("R.pdf"));
        preview.show();
        const qreal start = preview.zoomFactor();
        click(preview, "btZoomMais");
        // One step in must raise the factor, and two steps out after it must bring it below where
        // it started.
        QVERIFY(preview.zoomFactor() > start);
        click(preview, "btZoomMenos");
        click(preview, "btZoomMenos");
        QVERIFY(preview.zoomFactor() < start);
    }

    void savesThePdf() {
        const QByteArray pdf = threePages();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("salvo.pdf"));
        kq::test::ScriptedDialogs dialogs;
        // The first save is answered with path; the picker of the next save is cancelled.
        dialogs.answerSaveFile(path).cancelPicker(kq::test::ScriptedDialogs::Kind::SaveFile);
        ReportPreview preview(pdf, dialogs, QStringLiteral("RELATORIO.pdf"));
        click(preview, "btSalvar");
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The saved file holds exactly the bytes of the PDF given to the preview.
        QCOMPARE(saved.readAll(), pdf);
        QCOMPARE(dialogs.shown().at(0).kind, kq::test::ScriptedDialogs::Kind::SaveFile);
        // The file is removed so that the cancelled save can be checked by its absence.
        QVERIFY(saved.remove());

        click(preview, "btSalvar");  // cancelled: nothing written, no message
        QVERIFY(!QFile::exists(path));
        QCOMPARE(dialogs.messages(), QStringList());
    }

    void unwritablePlaceIsAnError() {
        QTemporaryDir dir;
        kq::test::ScriptedDialogs dialogs;
        // A path under folders that do not exist cannot be written, so saving must show one error
        // that names the file.
        dialogs.answerSaveFile(dir.filePath(QStringLiteral("no/such/folder/r.pdf")));
        ReportPreview preview(threePages(), dialogs, QStringLiteral("R.pdf"));
        click(preview, "btSalvar");
        QCOMPARE(dialogs.errors().size(), 1);
        QVERIFY2(dialogs.errors().at(0).contains(QStringLiteral("r.pdf")), qPrintable(dialogs.errors().at(0)));
    }

    // The print dialog's choice of pages, copies and collation gives the sheets printed, each a report page
    // at its own size. Past the first row the printer works at 150 dpi, which keeps the rows quick.
    void prints_data() {
        QTest::addColumn<PrinterChoice>("choice");
        QTest::addColumn<QList<int>>("sheets");  // the report page on each sheet, from 1
        // From and to pages of 0 print every page. Collated copies repeat the whole run, while
        // uncollated copies repeat each page in turn before the next one.
        QTest::newRow("all pages") << PrinterChoice{{}, 0, 0, 1, true, 0} << QList<int>{1, 2, 3};
        QTest::newRow("a range") << PrinterChoice{{}, 2, 3, 1, true, 150} << QList<int>{2, 3};
        QTest::newRow("one page") << PrinterChoice{{}, 3, 3, 1, true, 150} << QList<int>{3};
        QTest::newRow("two copies collated") << PrinterChoice{{}, 0, 0, 2, true, 150} << QList<int>{1, 2, 3, 1, 2, 3};
        QTest::newRow("two copies uncollated")
            << PrinterChoice{{}, 0, 0, 2, false, 150} << QList<int>{1, 1, 2, 2, 3, 3};
        QTest::newRow("range, copies uncollated") << PrinterChoice{{}, 1, 2, 2, false, 150} << QList<int>{1, 1, 2, 2};
    }
    void prints() {
        QFETCH(PrinterChoice, choice);
        QFETCH(QList<int>, sheets);
        // Numbered pages are used so that each printed sheet can be matched to its report page by
        // sight.
        const QByteArray pdf = threeNumberedPages();
        QTemporaryDir dir;
        QFile originalFile(dir.filePath(QStringLiteral("original.pdf")));
        QVERIFY(originalFile.open(QIODevice::WriteOnly) && originalFile.write(pdf) == pdf.size());
        originalFile.close();
        // The printer writes its sheets to this file, which the test then reads back.
        choice.pdfFile = dir.filePath(QStringLiteral("impresso.pdf"));
        kq::test::ScriptedDialogs dialogs;
        dialogs.answerPrinter(choice);
        ReportPreview preview(pdf, dialogs, QStringLiteral("R.pdf"));
        click(preview, "btImprimir");
        // The print dialog was shown exactly once, and no message box followed it.
        QCOMPARE(dialogs.texts(Kind::Printer).size(), 1);
        QCOMPARE(dialogs.messages(), QStringList());

        QPdfDocument original;
        QCOMPARE(original.load(originalFile.fileName()), QPdfDocument::Error::None);
        QPdfDocument printed;
        QCOMPARE(printed.load(choice.pdfFile), QPdfDocument::Error::None);
        QCOMPARE(printed.pageCount(), sheets.size());
        QList<QImage> originals;
        // One grey image per report page, to match the printed sheets against.
        for (int page = 0; page < original.pageCount(); ++page) originals << sight(original, page);
        QList<int> shown;
        for (int sheet = 0; sheet < printed.pageCount(); ++sheet) {
            const QSizeF size = printed.pagePointSize(sheet);
            const QSizeF expected = original.pagePointSize(0);
            // Each sheet must be the size of the report's first page, to within one point each
            // way.
            QVERIFY2(qAbs(size.width() - expected.width()) < 1 && qAbs(size.height() - expected.height()) < 1,
                     qPrintable(QStringLiteral("sheet %1: %2 x %3 points").arg(sheet + 1).arg(size.width()).arg(
                         size.height())));
            // An unmatched sheet adds 0, which makes the final comparison with sheets fail.
            shown << pageShown(sight(printed, sheet), originals);
        }
        QCOMPARE(shown, sheets);
    }

    void cancelledPrintPrintsNothing() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("impresso.pdf"));
        kq::test::ScriptedDialogs dialogs;
        // The cancelled dialog still carries a file path, so the file's absence afterwards shows
        // that nothing was printed.
        dialogs.cancelPrinter(path);
        ReportPreview preview(threePages(), dialogs, QStringLiteral("R.pdf"));
        click(preview, "btImprimir");
        QCOMPARE(dialogs.texts(Kind::Printer).size(), 1);
        QCOMPARE(dialogs.messages(), QStringList());
        QVERIFY(!QFile::exists(path));
    }

    // A printer Qt cannot open (here: a PDF file in a folder that does not exist) is named in the error box.
    void printerThatFailsIsAnError() {
        QTemporaryDir dir;
        kq::test::ScriptedDialogs dialogs;
        // A PDF printer aimed at folders that do not exist cannot open, and the one error shown
        // must contain that path.
        dialogs.answerPrinter({dir.filePath(QStringLiteral("no/such/folder/impresso.pdf")), 0, 0, 1, true, 0});
        ReportPreview preview(threePages(), dialogs, QStringLiteral("R.pdf"));
        click(preview, "btImprimir");
        QCOMPARE(dialogs.errors().size(), 1);
        QVERIFY2(dialogs.errors().at(0).contains(QStringLiteral("no/such/folder/impresso.pdf")),
                 qPrintable(dialogs.errors().at(0)));
    }
};

// QTEST_MAIN is used rather than the GUI-less form because the preview is a widget and needs a
// full application object.
QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"

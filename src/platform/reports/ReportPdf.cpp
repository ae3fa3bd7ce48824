/*
 * Draws a band report into a PDF. writePdf paginates the source's rows, then for each page paints
 * the page header, that page's detail rows stacked below it, the summary where the plan puts it,
 * and the footer pinned to the bottom of the printable area. BandPainter turns band-relative
 * millimetres into device units by adding the page margin and the band's top, then scaling by the
 * writer's units per millimetre. renderPdf and writePdfFile differ only in the target device.
 */
#include "reports/ReportPdf.h"

#include "base/Error.h"
#include "reports/DisplayMask.h"
#include "reports/Pagination.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace kq::reports {
namespace {

// Paints bands on a PDF page in millimetres of the page.
class BandPainter {
public:
    BandPainter(QPainter& painter, const Report& report, double unitsPerMm)
        : painter_(painter), report_(report), unitsPerMm_(unitsPerMm) {}

    // Paints `band` with its top at `topMm` below the top margin; answers the band's height.
    double paint(const Band& band, double topMm, const ReportSource* source, int row, int page, int pages) {
        // A band of zero height paints nothing and returns 0, so the caller's running top stays
        // where it was.
        if (!band.present()) return 0.0;
        const QPointF origin(report_.marginsMm.left(), report_.marginsMm.top() + topMm);
        for (const Element& element : band.elements) paintElement(element, origin, source, row, page, pages);
        paintBorders(band, origin);
        return band.heightMm;
    }

private:
    QRectF toDevice(const QRectF& mm, const QPointF& origin) const {
        // Only the position is offset by the origin, not the size. At 600 dpi a unit per
        // millimetre is 600 / 25.4 ≈ 23.62, so an element at x 5 mm with a 10 mm left margin
        // starts at 15 × 23.62 ≈ 354 units.
        return {(origin.x() + mm.x()) * unitsPerMm_, (origin.y() + mm.y()) * unitsPerMm_, mm.width() * unitsPerMm_,
                mm.height() * unitsPerMm_};
    }
    QPointF toDevice(const QPointF& mm, const QPointF& origin) const {
        return {(origin.x() + mm.x()) * unitsPerMm_, (origin.y() + mm.y()) * unitsPerMm_};
    }
    void setPen(double penMm) { painter_.setPen(QPen(Qt::black, penMm * unitsPerMm_)); }

    void paintElement(const Element& e, const QPointF& origin, const ReportSource* source, int row, int page,
                      int pages) {
        switch (e.kind) {
            case ElementKind::Text:
            case ElementKind::Field: {
                // A Field with no source, as in the summary, the footer, or the header of a page
                // with no rows, gives an empty text and so draws nothing.
                const QString text = e.kind == ElementKind::Text
                                         ? pageText(e.text, page, pages)
                                         : (source ? formatValue(source->value(row, e.field), e.mask) : QString());
                if (text.isEmpty()) return;
                painter_.setFont(reportFont(e.font));
                painter_.setPen(Qt::black);
                // TextSingleLine keeps the value on one line inside its box instead of wrapping.
                painter_.drawText(toDevice(e.mm, origin), int(e.alignment) | Qt::TextSingleLine, text);
                return;
            }
            case ElementKind::Line:
                setPen(e.penMm);
                painter_.drawLine(toDevice(e.mm.topLeft(), origin), toDevice(e.mm.bottomRight(), origin));
                return;
            case ElementKind::Box:
                setPen(e.penMm);
                // Clears the brush so the box is never filled with one left on the painter.
                painter_.setBrush(Qt::NoBrush);
                painter_.drawRect(toDevice(e.mm, origin));
                return;
        }
    }

    void paintBorders(const Band& band, const QPointF& origin) {
        if (!band.borders) return;
        // Borders span the whole printable width and the band's height, whatever area its elements
        // cover.
        const QRectF area = toDevice(QRectF(0, 0, report_.printableMm().width(), band.heightMm), origin);
        setPen(band.borderPenMm);
        if (band.borders & Qt::TopEdge) painter_.drawLine(area.topLeft(), area.topRight());
        if (band.borders & Qt::BottomEdge) painter_.drawLine(area.bottomLeft(), area.bottomRight());
        if (band.borders & Qt::LeftEdge) painter_.drawLine(area.topLeft(), area.bottomLeft());
        if (band.borders & Qt::RightEdge) painter_.drawLine(area.topRight(), area.bottomRight());
    }

    QPainter& painter_;
    const Report& report_;
    double unitsPerMm_;
};

}  // namespace

QString pageText(const QString& text, int page, int pages) {
    // Text without a brace cannot hold a placeholder and is returned as it is.
    if (!text.contains(u'{')) return text;
    QString out = text;
    // For example, "Página {page} de {pages}" on page 2 of 5 becomes "Página 2 de 5".
    out.replace(QLatin1String("{pages}"), QString::number(pages));
    out.replace(QLatin1String("{page}"), QString::number(page));
    return out;
}

int writePdf(const Report& report, const ReportSource& source, QIODevice& device) {
    const std::vector<PagePlan> pages = paginate(report, source.rowCount());

    QPdfWriter writer(&device);
    writer.setTitle(report.title);
    writer.setCreator(QStringLiteral("KQ Ferramentas"));
    // The layout has no margins because BandPainter adds the report's margins to every position
    // itself.
    writer.setPageLayout(QPageLayout(report.pageSize, report.orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    writer.setResolution(600);
    // The resolution is read back from the writer rather than taken as 600, so the scale matches
    // what the writer uses.
    const double unitsPerMm = writer.resolution() / 25.4;

    QPainter painter;
    if (!painter.begin(&writer)) throw kq::Error(QStringLiteral("Relatório: não foi possível começar o PDF"));
    BandPainter bands(painter, report, unitsPerMm);
    const int pageCount = int(pages.size());
    // For example, A4 portrait with 10 mm margins leaves 277 mm; an 8 mm footer starts 269 mm
    // below the top margin on every page.
    const double footerTop = report.printableMm().height() - report.pageFooter.heightMm;
    for (int p = 0; p < pageCount; ++p) {
        // The first page exists once the painter begins, so a new page is started only between
        // pages.
        if (p > 0) writer.newPage();
        const PagePlan& plan = pages[size_t(p)];
        const ReportSource* headerRows = plan.rows > 0 ? &source : nullptr;  // header fields show the page's first row
        double top = bands.paint(report.pageHeader, 0.0, headerRows, plan.firstRow, p + 1, pageCount);
        for (int row = plan.firstRow; row < plan.firstRow + plan.rows; ++row)
            top += bands.paint(report.detail, top, &source, row, p + 1, pageCount);
        // The summary follows the page's last detail row and gets no source, so its Field elements
        // show nothing.
        if (plan.summary) bands.paint(report.summary, top, nullptr, -1, p + 1, pageCount);
        bands.paint(report.pageFooter, footerTop, nullptr, -1, p + 1, pageCount);
    }
    painter.end();
    return pageCount;
}

QByteArray renderPdf(const Report& report, const ReportSource& source, int* pages) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const int count = writePdf(report, source, buffer);
    buffer.close();
    // The page count is optional; a null pointer skips it.
    if (pages) *pages = count;
    return bytes;
}

int writePdfFile(const Report& report, const ReportSource& source, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw kq::Error(QStringLiteral("Não foi possível gravar o PDF %1: %2").arg(path, file.errorString()));
    // If writePdf throws here, the uncommitted QSaveFile is discarded and any existing file at the
    // path is left unchanged.
    const int count = writePdf(report, source, file);
    if (!file.commit())
        throw kq::Error(QStringLiteral("Não foi possível gravar o PDF %1: %2").arg(path, file.errorString()));
    return count;
}

}  // namespace kq::reports

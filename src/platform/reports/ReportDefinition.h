#pragma once

#include "reports/ReportFont.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <vector>

// A band report: a page header and footer on every page, a detail band once per row of a data source, a
// summary band after the last row. Positions and sizes are millimetres, measured from the band's top left.
namespace kq::reports {

inline constexpr double mmFromPoints(double points) { return points * 25.4 / 72.0; }

enum class ElementKind { Text, Field, Line, Box };

struct Element {
    ElementKind kind = ElementKind::Text;
    QRectF mm;       // Text, Field, Box: the area; Line: from the top-left to the bottom-right corner
    QString text;    // Text: the caption; "{page}" and "{pages}" become the page number and the page count
    QString field;   // Field: the source's field name
    QString mask;    // Field: display mask for numbers and dates (reports/DisplayMask.h)
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    double penMm = 0.2;  // Line, Box

    static Element label(const QRectF& mm, const QString& text, FontSpec font = {},
                         Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
        Element e;
        e.kind = ElementKind::Text;
        e.mm = mm;
        e.text = text;
        e.font = font;
        e.alignment = alignment;
        return e;
    }
    static Element fieldBox(const QRectF& mm, const QString& field, const QString& mask = {}, FontSpec font = {},
                            Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
        Element e = label(mm, {}, font, alignment);
        e.kind = ElementKind::Field;
        e.field = field;
        e.mask = mask;
        return e;
    }
    static Element line(double x1, double y1, double x2, double y2, double penMm = 0.2) {
        Element e;
        e.kind = ElementKind::Line;
        e.mm = QRectF(QPointF(x1, y1), QPointF(x2, y2));
        e.penMm = penMm;
        return e;
    }
    static Element box(const QRectF& mm, double penMm = 0.2) {
        Element e;
        e.kind = ElementKind::Box;
        e.mm = mm;
        e.penMm = penMm;
        return e;
    }
};

struct Band {
    double heightMm = 0;       // 0: the band is left out
    std::vector<Element> elements;
    Qt::Edges borders;         // lines drawn along these edges of the band, across the printable width
    double borderPenMm = 0.2;

    bool present() const { return heightMm > 0; }
};

struct Report {
    QString title;  // the PDF's title
    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm{10, 10, 10, 10};
    Band pageHeader;
    Band detail;
    Band summary;
    Band pageFooter;

    // The page's size less the margins, in millimetres.
    QSizeF printableMm() const {
        QSizeF page = pageSize.size(QPageSize::Millimeter);
        if (orientation == QPageLayout::Landscape) page.transpose();
        return {page.width() - marginsMm.left() - marginsMm.right(), page.height() - marginsMm.top() - marginsMm.bottom()};
    }
};

}  // namespace kq::reports

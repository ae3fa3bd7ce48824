#pragma once

#include "reports/ReportFont.h"

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <functional>

class QPagedPaintDevice;
class QPainter;

namespace kq::reports {

// A printed document drawn top-down in millimetres from the page's top left corner.
class PrintPage {
public:
    PrintPage(QPainter& painter, QPagedPaintDevice& device, double unitsPerMm)
        : painter_(painter), device_(device), units_(unitsPerMm) {}

    QPainter& painter() { return painter_; }
    // Millimetres to device units.
    QRectF device(const QRectF& mm) const {
        return {mm.x() * units_, mm.y() * units_, mm.width() * units_, mm.height() * units_};
    }
    void text(const QRectF& mm, const QString& value, FontSpec font, int flags = Qt::AlignLeft | Qt::AlignVCenter);
    // The height in millimetres a word-wrapped text takes in a box of `widthMm`.
    double wrappedHeight(const QString& value, FontSpec font, double widthMm) const;
    // A thin black frame.
    void frame(const QRectF& mm);
    // Starts the next sheet; what is drawn after it goes there.
    void newPage();

private:
    QPainter& painter_;
    QPagedPaintDevice& device_;
    double units_;
};

using PagePainter = std::function<void(PrintPage&)>;

// A4 portrait PDF, without margins, of what `paint` draws. Needs a QGuiApplication (fonts). Throws kq::Error
// when the PDF cannot be started.
QByteArray renderA4Pdf(const QString& title, const PagePainter& paint);
// Writes the PDF file whole or not at all; throws kq::Error naming the file when it cannot be written.
void writeA4PdfFile(const QString& path, const QString& title, const PagePainter& paint);

}  // namespace kq::reports

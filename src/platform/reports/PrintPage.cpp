/*
 * Implements PrintPage's drawing in millimetres on an A4 PDF and the two ways to get that PDF.
 * writeTo sets up a QPdfWriter and a painter, builds one PrintPage scaled at resolution / 25.4
 * units per mm, and hands it to the caller's callback, which draws and calls newPage for further
 * sheets. renderA4Pdf keeps the bytes in memory; writeA4PdfFile writes them through QSaveFile.
 */
#include "reports/PrintPage.h"

#include "base/Error.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace kq::reports {

namespace {

void writeTo(QIODevice& output, const QString& title, const PagePainter& paint) {
    QPdfWriter writer(&output);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("KQ Ferramentas"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Millimeter));
    // At 600 dpi a millimetre is about 23.62 device units.
    writer.setResolution(600);
    QPainter painter;
    if (!painter.begin(&writer))
        throw Error(QStringLiteral("Impressão \"%1\": não foi possível começar o PDF.").arg(title));
    PrintPage page(painter, writer, writer.resolution() / 25.4);
    paint(page);
    painter.end();
}

}  // namespace

void PrintPage::text(const QRectF& mm, const QString& value, FontSpec font, int flags) {
    // Font and pen are set on each call because frame changes the pen.
    painter_.setFont(reportFont(font));
    painter_.setPen(Qt::black);
    painter_.drawText(device(mm), flags, value);
}

double PrintPage::wrappedHeight(const QString& value, FontSpec font, double widthMm) const {
    painter_.setFont(reportFont(font));
    // A 1000 mm tall box lets the text wrap without being cut, so its bounds give the full height
    // in millimetres; the font stays set afterwards.
    const QRectF bounds = painter_.boundingRect(device(QRectF(0, 0, widthMm, 1000)), Qt::TextWordWrap, value);
    return bounds.height() / units_;
}

void PrintPage::frame(const QRectF& mm) {
    // The frame line is 0.25 mm wide at any resolution.
    painter_.setPen(QPen(Qt::black, 0.25 * units_));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(device(mm));
}

// Later drawing lands on the new sheet; the caller resets its own position.
void PrintPage::newPage() { device_.newPage(); }

QByteArray renderA4Pdf(const QString& title, const PagePainter& paint) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeTo(buffer, title, paint);
    return bytes;
}

void writeA4PdfFile(const QString& path, const QString& title, const PagePainter& paint) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Não foi possível gravar o PDF %1: %2").arg(path, file.errorString()));
    writeTo(file, title, paint);
    // The file is replaced only on commit, after painting has finished; a throw from the callback
    // leaves an existing file unchanged.
    if (!file.commit()) throw Error(QStringLiteral("Não foi possível gravar o PDF %1: %2").arg(path, file.errorString()));
}

}  // namespace kq::reports

/*
 * Turns text into Code 128 bars with the zint library and paints them. code128 has zint encode and
 * lay out a vector symbol without the human-readable line, then keeps its rectangles and overall
 * size. paintBarcode scales those bars separately in width and height to fill the target
 * rectangle.
 */
#include "reports/Code128.h"

#include "base/Error.h"

#include <QPainter>
#include <memory>
#include <zint.h>

namespace kq::reports {

BarcodeBars code128(const QString& data) {
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol) throw Error(QStringLiteral("Código de barras: a biblioteca zint não iniciou."));
    symbol->symbology = BARCODE_CODE128;
    symbol->show_hrt = 0;
    // Characters Latin-1 lacks become '?' here, before encoding.
    const QByteArray bytes = data.toLatin1();
    const int encoded = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                                        int(bytes.size()));
    // A failure in encoding or in vector layout throws with zint's own error text.
    if (encoded >= ZINT_ERROR || ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector)
        throw Error(QStringLiteral("Código de barras de \"%1\" não pôde ser gerado: %2")
                        .arg(data, QString::fromLatin1(symbol->errtxt)));
    BarcodeBars result;
    result.size = QSizeF(symbol->vector->width, symbol->vector->height);
    for (const zint_vector_rect* rect = symbol->vector->rectangles; rect; rect = rect->next)
        result.bars << QRectF(rect->x, rect->y, rect->width, rect->height);
    return result;
}

void paintBarcode(QPainter& painter, const QRectF& target, const BarcodeBars& barcode) {
    // An empty symbol draws nothing, which also keeps the scale divisions away from zero.
    if (barcode.size.isEmpty()) return;
    const double sx = target.width() / barcode.size.width();
    const double sy = target.height() / barcode.size.height();
    // save/restore keeps the caller's pen and brush.
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const QRectF& bar : barcode.bars)
        painter.drawRect(QRectF(target.x() + bar.x() * sx, target.y() + bar.y() * sy, bar.width() * sx, bar.height() * sy));
    painter.restore();
}

}  // namespace kq::reports

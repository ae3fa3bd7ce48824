#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace kq::reports {

// The bars of a Code-128 symbol (a run of digits is encoded in subset C, two digits per character), in
// module units from the symbol's top left, without the human-readable text.
struct BarcodeBars {
    QList<QRectF> bars;
    QSizeF size;
};

// Encoded by the zint library. Throws kq::Error when zint refuses the data.
BarcodeBars code128(const QString& data);

// Paints the bars stretched over `target` in black.
void paintBarcode(QPainter& painter, const QRectF& target, const BarcodeBars& barcode);

}  // namespace kq::reports

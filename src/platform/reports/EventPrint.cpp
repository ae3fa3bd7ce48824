/*
 * Paints the one-page PDF of a registered fiscal event. paint stacks framed blocks top-down
 * through EventPage; each helper takes the top of its block in millimetres and answers the top of
 * the next, leaving a 2 mm gap, so blocks follow in call order on a single page. writeTo sets up
 * an A4 portrait QPdfWriter without margins at 600 dots per inch; renderEventPrint keeps the PDF
 * in memory and writeEventPrintFile writes it through QSaveFile.
 */
#include "reports/EventPrint.h"

#include "base/Error.h"
#include "reports/Code128.h"
#include "reports/ReportFont.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <utility>

namespace kq::reports {

namespace {

// Every block spans 10 to 200 mm across the 210 mm sheet.
constexpr double kLeftMm = 10;
constexpr double kWidthMm = 190;

// Draws the print top-down in millimetres; each block is a framed box with a caption.
class EventPage {
public:
    EventPage(QPainter& painter, double unitsPerMm) : painter_(painter), units_(unitsPerMm) {}

    // Millimetres to device units: at 600 dpi a millimetre is about 23.62 units.
    QRectF device(const QRectF& mm) const {
        return {mm.x() * units_, mm.y() * units_, mm.width() * units_, mm.height() * units_};
    }
    void text(const QRectF& mm, const QString& value, FontSpec font, int flags = Qt::AlignLeft | Qt::AlignVCenter) {
        // Font and pen are set on each call because frame changes the pen.
        painter_.setFont(reportFont(font));
        painter_.setPen(Qt::black);
        painter_.drawText(device(mm), flags, value);
    }
    // The height a wrapped text takes in a box of `widthMm`.
    double wrappedHeight(const QString& value, FontSpec font, double widthMm) const {
        painter_.setFont(reportFont(font));
        // A 1000 mm tall box lets the text wrap at the given width without being cut, so its
        // bounds give the full height; the font stays set on the painter afterwards.
        const QRectF bounds = painter_.boundingRect(device(QRectF(0, 0, widthMm, 1000)), Qt::TextWordWrap, value);
        return bounds.height() / units_;
    }
    void frame(double topMm, double heightMm) {
        // The line is 0.25 mm wide at any resolution.
        painter_.setPen(QPen(Qt::black, 0.25 * units_));
        painter_.setBrush(Qt::NoBrush);
        painter_.drawRect(device(QRectF(kLeftMm, topMm, kWidthMm, heightMm)));
    }
    // A framed block of caption and lines "LABEL: value"; answers the top of the next block.
    double block(double top, const QString& caption, const QList<std::pair<QString, QString>>& lines) {
        // 6 mm for caption and padding plus 5 mm per line: two lines give 16 mm, and the next
        // block starts 18 mm lower.
        const double height = 6 + 5 * lines.size();
        frame(top, height);
        text(QRectF(kLeftMm + 2, top + 1, kWidthMm - 4, 4), caption, {7, true});
        double y = top + 5.5;
        for (const auto& [label, value] : lines) {
            text(QRectF(kLeftMm + 2, y, kWidthMm - 4, 4.5), label + QStringLiteral(": ") + value, {9});
            y += 5;
        }
        return top + height + 2;
    }
    // A framed block of wrapped text under a caption.
    double wrappedBlock(double top, const QString& caption, const QString& value, FontSpec font) {
        const double textHeight = wrappedHeight(value, font, kWidthMm - 4);
        // 6 mm above the text and 2 mm below it; the next block starts a further 2 mm down.
        frame(top, textHeight + 8);
        text(QRectF(kLeftMm + 2, top + 1, kWidthMm - 4, 4), caption, {7, true});
        text(QRectF(kLeftMm + 2, top + 6, kWidthMm - 4, textHeight + 1), value, font, Qt::AlignLeft | Qt::TextWordWrap);
        return top + textHeight + 10;
    }

    QPainter& painter_;
    double units_;
};

double paintHeader(EventPage& page, const EventPrintData& d) {
    page.frame(10, 16);
    page.text(QRectF(kLeftMm, 11, kWidthMm, 8), d.title, {14, true}, Qt::AlignCenter);
    page.text(QRectF(kLeftMm, 19, kWidthMm, 5),
              QStringLiteral("Documento auxiliar do evento registrado para a %1").arg(d.documentLabel), {8},
              Qt::AlignCenter);
    // Without the homologation line the next block starts at 28 mm, with it at 34 mm.
    if (!d.homologation) return 28;
    page.text(QRectF(kLeftMm, 27, kWidthMm, 6), QStringLiteral("EMITIDO EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"),
              {10, true}, Qt::AlignCenter);
    return 34;
}

double paintKey(EventPage& page, double top, const EventPrintData& d) {
    page.frame(top, 30);
    page.text(QRectF(kLeftMm + 2, top + 1, kWidthMm - 4, 4), QStringLiteral("CHAVE DE ACESSO DA %1").arg(d.documentLabel),
              {7, true});
    // The key as text 5 mm under the caption, with the bars below it from 13 to 28 mm.
    page.text(QRectF(kLeftMm, top + 5, kWidthMm, 6), groupedKey(d.key), {11, true}, Qt::AlignCenter);
    // Wide enough for a scanner: 0.3 mm per module or more.
    paintBarcode(page.painter_, page.device(QRectF(kLeftMm + 25, top + 13, kWidthMm - 50, 15)), code128(d.key));
    return top + 32;
}

void paint(QPainter& painter, double unitsPerMm, const EventPrintData& d) {
    EventPage page(painter, unitsPerMm);
    double top = paintHeader(page, d);
    top = page.block(top, QStringLiteral("EMITENTE"),
                     {{QStringLiteral("Razão social"), d.issuerName}, {QStringLiteral("CNPJ"), d.issuerCnpj}});
    // With no recipient name the block is skipped and the blocks below move up.
    if (!d.recipientName.isEmpty())
        top = page.block(top, QStringLiteral("DESTINATÁRIO"),
                         {{QStringLiteral("Nome"), d.recipientName}, {QStringLiteral("CNPJ/CPF"), d.recipientDocument}});
    top = paintKey(page, top, d);
    top = page.block(top, QStringLiteral("EVENTO"),
                     {{QStringLiteral("Tipo"), d.eventType},
                      {QStringLiteral("Sequência"), QString::number(d.sequence)},
                      {QStringLiteral("Protocolo"), d.protocol},
                      {QStringLiteral("Data e hora do registro"), d.registeredAt}});
    // The correction and the conditions are measured before framing, so their blocks grow with
    // their text.
    top = page.wrappedBlock(top, QStringLiteral("CORREÇÃO"), d.text, {10});
    page.wrappedBlock(top, QStringLiteral("CONDIÇÕES DE USO"), d.conditions, {8});
}

void writeTo(const EventPrintData& data, QIODevice& device) {
    QPdfWriter writer(&device);
    writer.setTitle(data.title);
    writer.setCreator(QStringLiteral("KQ Ferramentas"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Millimeter));
    // writer.resolution() / 25.4 then gives the units per millimetre handed to paint.
    writer.setResolution(600);
    QPainter painter;
    if (!painter.begin(&writer)) throw Error(QStringLiteral("Impressão do evento: não foi possível começar o PDF."));
    paint(painter, writer.resolution() / 25.4, data);
    painter.end();
}

}  // namespace

QByteArray renderEventPrint(const EventPrintData& data) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes into bytes, which hold the whole PDF once writeTo returns.
    buffer.open(QIODevice::WriteOnly);
    writeTo(data, buffer);
    return bytes;
}

void writeEventPrintFile(const EventPrintData& data, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Não foi possível gravar o PDF %1: %2").arg(path, file.errorString()));
    // QSaveFile replaces the target only on commit, so if painting throws the existing file is
    // left as it was.
    writeTo(data, file);
    if (!file.commit()) throw Error(QStringLiteral("Não foi possível gravar o PDF %1: %2").arg(path, file.errorString()));
}

QString eventPrintFileName(const QString& key, int sequence) {
    // The sequence is padded to two digits: key "K" with sequence 3 gives "K-CCe-03.pdf".
    return QStringLiteral("%1-CCe-%2.pdf").arg(key).arg(sequence, 2, 10, QLatin1Char('0'));
}

QString groupedKey(const QString& key) {
    QStringList groups;
    // Groups of four from the start; a length that is not a multiple of four leaves a shorter last
    // group, and an empty key gives empty text.
    for (qsizetype i = 0; i < key.size(); i += 4) groups << key.mid(i, 4);
    return groups.join(QLatin1Char(' '));
}

}  // namespace kq::reports

#include "reports/EventPrint.h"

#include "reports/Code128.h"
#include "reports/PrintPage.h"

#include <utility>

namespace kq::reports {

namespace {

constexpr double kLeftMm = 10;
constexpr double kWidthMm = 190;

// The blocks of the print: each a framed box across the page with a caption.
class EventPage {
public:
    explicit EventPage(PrintPage& page) : page_(page) {}

    void text(const QRectF& mm, const QString& value, FontSpec font, int flags = Qt::AlignLeft | Qt::AlignVCenter) {
        page_.text(mm, value, font, flags);
    }
    void frame(double topMm, double heightMm) { page_.frame(QRectF(kLeftMm, topMm, kWidthMm, heightMm)); }
    // A framed block of caption and lines "LABEL: value"; answers the top of the next block.
    double block(double top, const QString& caption, const QList<std::pair<QString, QString>>& lines) {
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
        const double textHeight = page_.wrappedHeight(value, font, kWidthMm - 4);
        frame(top, textHeight + 8);
        text(QRectF(kLeftMm + 2, top + 1, kWidthMm - 4, 4), caption, {7, true});
        text(QRectF(kLeftMm + 2, top + 6, kWidthMm - 4, textHeight + 1), value, font, Qt::AlignLeft | Qt::TextWordWrap);
        return top + textHeight + 10;
    }

    PrintPage& page_;
};

double paintHeader(EventPage& page, const EventPrintData& d) {
    page.frame(10, 16);
    page.text(QRectF(kLeftMm, 11, kWidthMm, 8), d.title, {14, true}, Qt::AlignCenter);
    page.text(QRectF(kLeftMm, 19, kWidthMm, 5),
              QStringLiteral("Documento auxiliar do evento registrado para a %1").arg(d.documentLabel), {8},
              Qt::AlignCenter);
    if (!d.homologation) return 28;
    page.text(QRectF(kLeftMm, 27, kWidthMm, 6), QStringLiteral("EMITIDO EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"),
              {10, true}, Qt::AlignCenter);
    return 34;
}

double paintKey(EventPage& page, double top, const EventPrintData& d) {
    page.frame(top, 30);
    page.text(QRectF(kLeftMm + 2, top + 1, kWidthMm - 4, 4), QStringLiteral("CHAVE DE ACESSO DA %1").arg(d.documentLabel),
              {7, true});
    page.text(QRectF(kLeftMm, top + 5, kWidthMm, 6), groupedKey(d.key), {11, true}, Qt::AlignCenter);
    // Wide enough for a scanner: 0.3 mm per module or more.
    paintBarcode(page.page_.painter(), page.page_.device(QRectF(kLeftMm + 25, top + 13, kWidthMm - 50, 15)), code128(d.key));
    return top + 32;
}

void paint(PrintPage& sheet, const EventPrintData& d) {
    EventPage page(sheet);
    double top = paintHeader(page, d);
    top = page.block(top, QStringLiteral("EMITENTE"),
                     {{QStringLiteral("Razão social"), d.issuerName}, {QStringLiteral("CNPJ"), d.issuerCnpj}});
    if (!d.recipientName.isEmpty())
        top = page.block(top, QStringLiteral("DESTINATÁRIO"),
                         {{QStringLiteral("Nome"), d.recipientName}, {QStringLiteral("CNPJ/CPF"), d.recipientDocument}});
    top = paintKey(page, top, d);
    top = page.block(top, QStringLiteral("EVENTO"),
                     {{QStringLiteral("Tipo"), d.eventType},
                      {QStringLiteral("Sequência"), QString::number(d.sequence)},
                      {QStringLiteral("Protocolo"), d.protocol},
                      {QStringLiteral("Data e hora do registro"), d.registeredAt}});
    top = page.wrappedBlock(top, QStringLiteral("CORREÇÃO"), d.text, {10});
    page.wrappedBlock(top, QStringLiteral("CONDIÇÕES DE USO"), d.conditions, {8});
}

}  // namespace

QByteArray renderEventPrint(const EventPrintData& data) {
    return renderA4Pdf(data.title, [&](PrintPage& page) { paint(page, data); });
}

void writeEventPrintFile(const EventPrintData& data, const QString& path) {
    writeA4PdfFile(path, data.title, [&](PrintPage& page) { paint(page, data); });
}

QString eventPrintFileName(const QString& key, int sequence) {
    return QStringLiteral("%1-CCe-%2.pdf").arg(key).arg(sequence, 2, 10, QLatin1Char('0'));
}

QString groupedKey(const QString& key) {
    QStringList groups;
    for (qsizetype i = 0; i < key.size(); i += 4) groups << key.mid(i, 4);
    return groups.join(QLatin1Char(' '));
}

}  // namespace kq::reports

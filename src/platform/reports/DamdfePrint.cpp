/*
 * Lays out the DAMDFE on A4 sheets through PrintPage, in millimetres from the sheet's top left.
 * DamdfeSheet draws its blocks in a fixed order while one cursor, top_, moves down the sheet. The
 * framed blocks after the title first ask room() for their height and start a new sheet when they
 * would cross kBottom; the document list breaks row by row and repeats its heading. renderDamdfe
 * and writeDamdfeFile differ only in where the PDF goes, and each builds a fresh sheet inside the
 * painting callback, so every print starts at kTop.
 */
#include "reports/DamdfePrint.h"

#include "reports/Code128.h"
#include "reports/EventPrint.h"
#include "reports/PrintPage.h"

#include <QImage>
#include <QPainter>
#include <utility>

namespace kq::reports {

namespace {

// The design margins of the manifest's print: 8 mm top and bottom, 6 mm left, 5.1 mm right.
constexpr double kTop = 8;
// The lowest a block may reach on the 297 mm sheet: 289 mm.
constexpr double kBottom = 297 - 8;
constexpr double kLeft = 6;
// The usable width, 198.9 mm, shared by every full-width block and split by the cell rows.
constexpr double kWidth = 210 - 6 - 5.1;
// Height of one text line in the line blocks, the header and the document list.
constexpr double kLine = 4.5;

using Cell = std::pair<QString, QString>;  // caption, value

// The DAMDFE drawn block after block; a block that does not fit on the sheet starts the next one.
class DamdfeSheet {
public:
    // Holds references only, so the page and the data must outlive the sheet; both entry points
    // use it as a temporary inside the callback.
    DamdfeSheet(PrintPage& page, const DamdfeData& data) : page_(page), d_(data) {}

    // The order matters: each block draws at top_ and then advances it, so reordering these calls
    // reorders the print.
    void paint() {
        header();
        title();
        cells({{QStringLiteral("MODELO"), d_.model}, {QStringLiteral("SÉRIE"), d_.series},
               {QStringLiteral("NÚMERO"), d_.number}, {QStringLiteral("DATA E HORA DE EMISSÃO"), d_.emittedAt},
               {QStringLiteral("UF CARREG."), d_.startState}, {QStringLiteral("UF DESCARREG."), d_.endState}});
        control();
        page_.text(QRectF(kLeft, top_, kWidth, 5), QStringLiteral("MODAL RODOVIÁRIO DE CARGA"), {9, true});
        top_ += 5;
        cells({{QStringLiteral("QTD. NF-e"), d_.documentCount}, {QStringLiteral("VALOR TOTAL DA CARGA"), d_.cargoValue},
               {QStringLiteral("PESO TOTAL DA CARGA"), d_.cargoWeight}, {QStringLiteral("RNTRC"), d_.rntrc}});
        vehicleAndDrivers();
        lines(QStringLiteral("PERCURSO"),
              {QStringLiteral("Carregamento: ") + d_.loadingCities,
               QStringLiteral("UF de percurso: ") + (d_.route.isEmpty() ? QStringLiteral("(nenhuma)") : d_.route.join(QStringLiteral(", ")))});
        documents();
        observations();
    }

private:
    // Resets the cursor to the top margin of the new sheet; callers then draw from there.
    void nextSheet() {
        page_.newPage();
        top_ = kTop;
    }
    void room(double height) {
        // A block ending exactly at kBottom still fits: at top_ 280 a 9 mm block reaches 289 and
        // stays, while at 281 it starts a new sheet.
        if (top_ + height > kBottom) nextSheet();
    }

    // Captions are inset 1.5 mm on each side and 0.8 mm from the top, in 6 pt bold, inside the
    // frame the block draws.
    void caption(double x, double y, double width, const QString& text) {
        page_.text(QRectF(x + 1.5, y + 0.8, width - 3, 3.2), text, {6, true});
    }

    void header() {
        // No room() check here, since the header is the first block and is drawn at kTop of the
        // first sheet.
        const double height = 36;
        const double qrWidth = 40;
        page_.frame(QRectF(kLeft, top_, kWidth - qrWidth, height));
        page_.frame(QRectF(kLeft + kWidth - qrWidth, top_, qrWidth, height));
        double x = kLeft + 2;
        // An empty path or a picture that cannot be read gives a null image, leaving only the
        // issuer text.
        const QImage logo = d_.logoFile.isEmpty() ? QImage() : QImage(d_.logoFile);
        if (!logo.isNull()) {
            // Scaled to fit within 30 by 30 mm keeping its proportions; the text then moves 33 mm
            // right to clear it.
            const QSizeF fitted = QSizeF(logo.size()).scaled(QSizeF(30, 30), Qt::KeepAspectRatio);
            page_.painter().drawImage(page_.device(QRectF(x, top_ + 3, fitted.width(), fitted.height())), logo);
            x += 33;
        }
        // Width left for the issuer text: without a logo x is 8, giving 6 + 198.9 - 40 - 8 - 2 =
        // 154.9 mm.
        const double width = kLeft + kWidth - qrWidth - x - 2;
        page_.text(QRectF(x, top_ + 2, width, 9), d_.issuerName, {11, true}, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap);
        QStringList lines{QStringLiteral("CNPJ: ") + d_.issuerCnpj + QStringLiteral("   IE: ") + d_.issuerStateRegistration,
                          d_.issuerAddress, d_.issuerCity};
        // Three lines at 13, 17.5 and 22 mm below the top, all inside the 36 mm frame.
        for (int i = 0; i < lines.size(); ++i) page_.text(QRectF(x, top_ + 13 + i * kLine, width, kLine), lines[i], {8});
        const double side = qrWidth - 10;
        // A 30 mm square centred in the 40 mm right box, 5 mm in from each side.
        paintBarcode(page_.painter(), page_.device(QRectF(kLeft + kWidth - qrWidth + 5, top_ + 1.5, side, side)), qrCode(d_.qrCode));
        page_.text(QRectF(kLeft + kWidth - qrWidth, top_ + side + 2, qrWidth, 3), QStringLiteral("Consulta via leitor de QR Code"),
                   {5}, Qt::AlignCenter);
        top_ += height + 1;
    }

    void title() {
        page_.text(QRectF(kLeft, top_, kWidth, 6),
                   QStringLiteral("DAMDFE - Documento Auxiliar de Manifesto Eletrônico de Documentos Fiscais"), {10, true},
                   Qt::AlignCenter);
        top_ += 6;
        // The homologation line adds a second 6 mm row under the title.
        if (!d_.homologation) return;
        page_.text(QRectF(kLeft, top_, kWidth, 6), QStringLiteral("EMITIDO EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"),
                   {10, true}, Qt::AlignCenter);
        top_ += 6;
    }

    // One row of framed cells of equal width, caption above value.
    void cells(const QList<Cell>& row) {
        const double height = 9;
        room(height);
        // Cells share the width equally: six cells are 33.15 mm each, four are 49.725 mm.
        const double width = kWidth / row.size();
        for (int i = 0; i < row.size(); ++i) {
            const double x = kLeft + i * width;
            page_.frame(QRectF(x, top_, width, height));
            caption(x, top_, width, row[i].first);
            // The value sits 4 mm below the cell top, under its caption.
            page_.text(QRectF(x + 1.5, top_ + 4, width - 3, 4.5), row[i].second, {9});
        }
        top_ += height + 1;
    }

    void control() {
        const double height = 36;
        room(height);
        page_.frame(QRectF(kLeft, top_, kWidth, height));
        caption(kLeft, top_, kWidth, QStringLiteral("CONTROLE DO FISCO"));
        // Wide enough for a scanner: 0.3 mm per module or more.
        paintBarcode(page_.painter(), page_.device(QRectF(kLeft + 25, top_ + 5, kWidth - 50, 14)), code128(d_.key));
        caption(kLeft, top_ + 20, kWidth, QStringLiteral("CHAVE DE ACESSO"));
        // The key is printed in groups of four digits for reading; a 44-digit key makes 11 groups.
        page_.text(QRectF(kLeft, top_ + 23, kWidth, 5), groupedKey(d_.key), {11, true}, Qt::AlignCenter);
        page_.text(QRectF(kLeft, top_ + 29, kWidth, 5), QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO: ") + d_.protocol, {9},
                   Qt::AlignCenter);
        top_ += height + 1;
    }

    // A framed block of a caption and lines of text.
    void lines(const QString& title, const QStringList& texts) {
        // A 5 mm caption strip, one kLine per text and 1 mm below: two lines give 15 mm.
        const double height = 5 + kLine * texts.size() + 1;
        room(height);
        page_.frame(QRectF(kLeft, top_, kWidth, height));
        caption(kLeft, top_, kWidth, title);
        for (int i = 0; i < texts.size(); ++i)
            page_.text(QRectF(kLeft + 2, top_ + 5 + i * kLine, kWidth - 4, kLine), texts[i], {8});
        top_ += height + 1;
    }

    void vehicleAndDrivers() {
        // The vehicle line comes first, then one line per driver, so the block grows with the
        // drivers.
        QStringList texts{QStringLiteral("Veículo: placa %1, UF %2").arg(d_.vehiclePlate, d_.vehicleState)};
        for (const DamdfeData::Driver& driver : d_.drivers)
            texts << QStringLiteral("Condutor: %1   CPF: %2").arg(driver.name, driver.cpf);
        lines(QStringLiteral("VEÍCULO E CONDUTOR"), texts);
    }

    // Splits the width 45 to 55 between city and key: 89.505 mm and 109.395 mm.
    void documentsHeading() {
        page_.frame(QRectF(kLeft, top_, kWidth, 5));
        caption(kLeft, top_, kWidth * 0.45, QStringLiteral("MUNICÍPIO DE DESCARREGAMENTO"));
        caption(kLeft + kWidth * 0.45, top_, kWidth * 0.55, QStringLiteral("CHAVE DE ACESSO DA NF-e"));
        top_ += 5;
    }

    void documents() {
        // Reserves 9.5 mm before the list's title is drawn.
        room(5 + kLine);
        page_.text(QRectF(kLeft, top_, kWidth, 5), QStringLiteral("RELAÇÃO DOS DOCUMENTOS FISCAIS"), {9, true});
        top_ += 5;
        documentsHeading();
        for (const DamdfeData::Document& document : d_.documents) {
            // Rows are checked one by one rather than through room(), so a long list flows over
            // several sheets, each starting with the heading again.
            if (top_ + kLine > kBottom) {
                nextSheet();
                documentsHeading();
            }
            page_.text(QRectF(kLeft + 1.5, top_, kWidth * 0.45 - 3, kLine), document.city, {8});
            page_.text(QRectF(kLeft + kWidth * 0.45 + 1.5, top_, kWidth * 0.55 - 3, kLine), document.key, {8});
            top_ += kLine;
        }
        // A 2 mm gap after the last row; with no documents only the title and heading are drawn.
        top_ += 2;
    }

    void observations() {
        QString text = d_.complementaryInfo;
        // The tax authority's text, when present, goes on its own line after the complementary
        // information.
        if (!d_.taxAuthorityInfo.isEmpty()) text += QStringLiteral("\nFisco: ") + d_.taxAuthorityInfo;
        // Measured with the same font and width as the text drawn below, so the frame fits the
        // wrapped text.
        const double textHeight = page_.wrappedHeight(text, {8}, kWidth - 4);
        // The frame is 5 mm of caption, the text, and 2 mm below it.
        room(textHeight + 7);
        page_.frame(QRectF(kLeft, top_, kWidth, textHeight + 7));
        caption(kLeft, top_, kWidth, QStringLiteral("OBSERVAÇÕES"));
        // top_ is not advanced because this is the last block drawn.
        page_.text(QRectF(kLeft + 2, top_ + 5, kWidth - 4, textHeight + 1), text, {8}, Qt::AlignLeft | Qt::TextWordWrap);
    }

    PrintPage& page_;
    const DamdfeData& d_;
    // Cursor in millimetres from the current sheet's top; every block reads and advances it.
    double top_ = kTop;
};

// Title of the PDF document for both entry points.
const QString kTitle = QStringLiteral("DAMDFE");

}  // namespace

QByteArray renderDamdfe(const DamdfeData& data) {
    return renderA4Pdf(kTitle, [&](PrintPage& page) { DamdfeSheet(page, data).paint(); });
}

void writeDamdfeFile(const DamdfeData& data, const QString& path) {
    writeA4PdfFile(path, kTitle, [&](PrintPage& page) { DamdfeSheet(page, data).paint(); });
}

// For example, key "K" gives "K-mdfe.pdf".
QString damdfeFileName(const QString& key) { return key + QStringLiteral("-mdfe.pdf"); }

}  // namespace kq::reports

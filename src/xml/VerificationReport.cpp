/*
 * Builds the verification report and feeds it the kept documents. rlRel puts four bands together:
 * a page header with the title, the period caption, the column headings and a rule; a detail band
 * of field boxes; the summary of totals; and a page footer. The header and the detail read the
 * same kColumns table, so each heading sits over its field. keptDocumentsSource serves
 * result.cdsProcessado row by row through fieldValue, and verificationPdf and writeVerificationPdf
 * render the definition against that source.
 */
#include "xml/VerificationReport.h"

#include "base/Error.h"
#include "base/ValueText.h"
#include "reports/ReportPdf.h"

namespace kq::xml {
namespace {

using kq::reports::Band;
using kq::reports::Element;
using kq::reports::FontSpec;

// Both the height of one text line and the height of the detail band; the summary moves down by
// this amount for each line.
constexpr double kLine = 5.0;  // mm, one text line
const FontSpec kText{8.0, false};
const FontSpec kBold{8.0, true};
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;

// The columns shared by the headings and the detail line (millimetres from the left margin).
struct Column {
    const char* heading;
    const char* field;
    double x;
    double width;
    Qt::Alignment alignment;
    const char* mask;
};
// Detail boxes sit 0.5 mm inside each heading's span (x + 0.5, width - 1). Only the total carries
// a mask ("#0.00"); an empty mask is passed for every other field.
const Column kColumns[] = {
    {"CUPOM", "NOTA", 0, 17, kLeft, ""},
    {"DATA", "VDATA", 18, 19, kLeft, ""},
    {"V. DOCUMENTO", "VTOT_NOTA", 37, 23, kRight, "#0.00"},
    {"CHAVE", "CHAVE", 63, 71, kLeft, ""},
    {"PROTOCOLO", "PROTO", 135, 28, kLeft, ""},
    {"MODELO", "MODELO", 163, 14, kCentre, ""},
    {"SERIE", "SERIE", 177, 13, kCentre, ""},
};

// The band is 20 mm tall: the title fills 0–8, the period caption is right-aligned in the last 80
// mm at 8, the headings sit at 14, and the rule at 19.5 stays inside the band.
Band header(const VerificationPeriod& period, double width) {
    Band band;
    band.heightMm = 20;
    band.elements.push_back(Element::label({0, 0, width, 8}, QStringLiteral("LANÇAMENTOS NFCE"), {12.0, true}, kCentre));
    band.elements.push_back(Element::label({width - 80, 8, 80, kLine}, periodCaption(period), kBold, kRight));
    for (const Column& c : kColumns)
        band.elements.push_back(Element::label({c.x, 14, c.width, kLine}, QString::fromUtf8(c.heading), kBold,
                                               c.alignment));
    band.elements.push_back(Element::line(0, 19.5, width, 19.5, 0.3));
    return band;
}

Band detail() {
    Band band;
    band.heightMm = kLine;
    // The detail band is drawn with only its right and bottom edges.
    band.borders = Qt::RightEdge | Qt::BottomEdge;
    for (const Column& c : kColumns)
        band.elements.push_back(Element::fieldBox({c.x + 0.5, 0, c.width - 1, kLine}, QString::fromUtf8(c.field),
                                                  QString::fromUtf8(c.mask), kText, c.alignment));
    return band;
}

// Five lines: FORA and DUPLICADAS have no amount, so their empty value skips the "VALOR" pair. The
// height is 4 + 5 × 5 = 29 mm, because y starts 4 mm down.
Band summary(const VerificationTotals& t) {
    struct Line {
        const char* caption;
        QString count;
        QString value;  // empty: the line has no value
    };
    const Line lines[] = {
        {"AUTORIZADAS.....:", countText(t.vCountNF_100), valueText(t.vSomaNF_100)},
        {"CANCELADAS.....:", countText(t.vCountNF_101), valueText(t.vSomaNF_101)},
        {"OUTRAS.....:", countText(t.vCountNF_OUT), valueText(t.vSomaNF_OUT)},
        {"FORA.....:", countText(t.vCountNF_FORA), {}},
        {"DUPLICADAS....:", countText(t.vCountNF_DUPLI), {}},
    };
    Band band;
    band.heightMm = 4 + kLine * std::size(lines);
    double y = 4;
    for (const Line& line : lines) {
        band.elements.push_back(Element::label({0, y, 32, kLine}, QString::fromUtf8(line.caption), kBold, kLeft));
        band.elements.push_back(Element::label({32, y, 16, kLine}, line.count, kText, kRight));
        if (!line.value.isEmpty()) {
            band.elements.push_back(Element::label({55, y, 22, kLine}, QStringLiteral("VALOR.....:"), kBold, kLeft));
            band.elements.push_back(Element::label({77, y, 25, kLine}, line.value, kText, kRight));
        }
        y += kLine;
    }
    return band;
}

Band footer(double width) {
    Band band;
    band.heightMm = kLine;
    band.elements.push_back(Element::label({0, 0, width, kLine}, QStringLiteral("PÁGINA {page} DE {pages}"),
                                           {7.0, false}, kRight));
    return band;
}

// The names are the field strings of kColumns plus STATUS. Any other name throws kq::Error when
// the source is asked for it, so a new column needs a branch here.
kq::sql::Value fieldValue(const VerifiedDocument& d, const QString& field) {
    if (field == u"NOTA") return d.NOTA;
    if (field == u"CHAVE") return d.CHAVE;
    if (field == u"PROTO") return d.PROTO;
    if (field == u"MODELO") return d.MODELO;
    if (field == u"SERIE") return d.SERIE;
    if (field == u"VTOT_NOTA") return d.VTOT_NOTA;
    if (field == u"VDATA") return d.VDATA;
    if (field == u"STATUS") return d.STATUS;
    throw kq::Error(QStringLiteral("Relatório da verificação: campo desconhecido %1").arg(field));
}

}  // namespace

// If either date is invalid, for example a period not yet set, the caption is the bare "DATA:".
QString periodCaption(const VerificationPeriod& period) {
    if (!period.vDataInicial.isValid() || !period.vDataFinal.isValid()) return QStringLiteral("DATA:");
    return QStringLiteral("DATA: %1 A %2")
        .arg(kq::text::formatDate(period.vDataInicial), kq::text::formatDate(period.vDataFinal));
}

kq::reports::Report rlRel(const VerificationResult& result) {
    kq::reports::Report report;
    report.title = QStringLiteral("LANÇAMENTOS NFCE");
    // Header and footer span the printable width of the page.
    const double width = report.printableMm().width();
    report.pageHeader = header(result.period, width);
    report.detail = detail();
    report.summary = summary(result.totals);
    report.pageFooter = footer(width);
    return report;
}

std::unique_ptr<kq::reports::ReportSource> keptDocumentsSource(const VerificationResult& result) {
    const auto& rows = result.cdsProcessado;
    // The callback reads rows through a reference into `result`, so `result` must outlive the
    // returned source.
    return std::make_unique<kq::reports::RowCallbackSource>(
        int(rows.size()), [&rows](int row, const QString& field) { return fieldValue(rows[size_t(row)], field); });
}

QByteArray verificationPdf(const VerificationResult& result, int* pages) {
    // The temporary source lives until the end of this full expression, which covers the whole
    // rendering.
    return kq::reports::renderPdf(rlRel(result), *keptDocumentsSource(result), pages);
}

int writeVerificationPdf(const VerificationResult& result, const QString& path) {
    return kq::reports::writePdfFile(rlRel(result), *keptDocumentsSource(result), path);
}

}  // namespace kq::xml

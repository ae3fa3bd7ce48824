#include "reports/ReportPreview.h"

#include "base/Error.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"
#include "ui/WindowFrame.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <algorithm>

namespace kq::reports {
namespace {

constexpr qreal kZoomStep = 1.25;
constexpr qreal kMinZoom = 0.1;
constexpr qreal kMaxZoom = 8.0;

// Qt prints through PDF (a file, or the job it hands the print system), so a page goes out as pictures at the
// printer's resolution up to this: sharp text and bars, without pictures of hundreds of megabytes.
constexpr int kMaxPrintDpi = 600;
// A page is rendered and drawn in bands of this many rows, so that its picture is never held whole.
constexpr int kBandRows = 1024;

// Where `printer` prints, as the user knows it: "na impressora <name>", or "no arquivo <file>" for PDF output.
QString printerPlace(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return QStringLiteral("no arquivo %1").arg(printer.outputFileName());
    return QStringLiteral("na impressora %1").arg(printer.printerName());
}

}  // namespace

ReportPreview::ReportPreview(const QByteArray& pdf, kq::ui::Dialogs& dialogs, const QString& suggestedName,
                             QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), pdf_(pdf), suggestedName_(suggestedName) {
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("VISUALIZAÇÃO DO RELATÓRIO"));
    resize(QSize(900, 1000).boundedTo(kq::ui::largestWindow()));

    // Qt PDF reads a file synchronously; a device it would read in the background.
    file_.setFileTemplate(QDir::tempPath() + QStringLiteral("/kq-preview-XXXXXX.pdf"));
    if (!file_.open() || file_.write(pdf_) != pdf_.size() || !file_.flush())
        throw kq::Error(QStringLiteral("Visualização: não foi possível gravar o arquivo temporário %1")
                            .arg(file_.fileName()));
    document_ = new QPdfDocument(this);
    if (document_->load(file_.fileName()) != QPdfDocument::Error::None)
        throw kq::Error(QStringLiteral("Visualização: o PDF do relatório não pôde ser lido"));

    using kq::ui::button;
    auto* root = new QVBoxLayout(this);
    btPrimeira = button(QStringLiteral("btPrimeira"), QStringLiteral("|<"), this);
    btAnterior = button(QStringLiteral("btAnterior"), QStringLiteral("<"), this);
    lbPagina = kq::ui::named(new QLabel(this), QStringLiteral("lbPagina"));
    lbPagina->setAlignment(Qt::AlignCenter);
    lbPagina->setMinimumWidth(120);
    btProxima = button(QStringLiteral("btProxima"), QStringLiteral(">"), this);
    btUltima = button(QStringLiteral("btUltima"), QStringLiteral(">|"), this);
    btZoomMenos = button(QStringLiteral("btZoomMenos"), QStringLiteral("-"), this);
    btZoomMais = button(QStringLiteral("btZoomMais"), QStringLiteral("+"), this);
    btLargura = button(QStringLiteral("btLargura"), QStringLiteral("LARGURA"), this);
    btImprimir = button(QStringLiteral("btImprimir"), QStringLiteral("IMPRIMIR"), this);
    btSalvar = button(QStringLiteral("btSalvar"), QStringLiteral("SALVAR PDF"), this);
    btFechar = button(QStringLiteral("btFechar"), QStringLiteral("FECHAR"), this);
    kq::ui::addButtonRow(root,
                         {btPrimeira, btAnterior, lbPagina, btProxima, btUltima, btZoomMenos, btZoomMais, btLargura},
                         {btImprimir, btSalvar, btFechar});

    {
#ifdef __SANITIZE_ADDRESS__
        // Qt's PDF view (6.4) keeps a scroller gesture and its page renderer's thread past its own end: the
        // leak checker of the sanitizer build is told to pass over what it allocates.
        __lsan::ScopedDisabler qtKeepsWhatItAllocates;
#endif
        view_ = new QPdfView(this);
    }
    view_->setObjectName(QStringLiteral("pdfView"));
    view_->setPageMode(QPdfView::PageMode::SinglePage);
    view_->setZoomMode(QPdfView::ZoomMode::FitInView);
    view_->setDocument(document_);
    root->addWidget(view_, 1);

    using kq::ui::connectGuarded;
    connectGuarded(btPrimeira, &QPushButton::clicked, this, dialogs_, [this] { firstPage(); });
    connectGuarded(btAnterior, &QPushButton::clicked, this, dialogs_, [this] { previousPage(); });
    connectGuarded(btProxima, &QPushButton::clicked, this, dialogs_, [this] { nextPage(); });
    connectGuarded(btUltima, &QPushButton::clicked, this, dialogs_, [this] { lastPage(); });
    connectGuarded(btZoomMais, &QPushButton::clicked, this, dialogs_, [this] { zoomIn(); });
    connectGuarded(btZoomMenos, &QPushButton::clicked, this, dialogs_, [this] { zoomOut(); });
    connectGuarded(btLargura, &QPushButton::clicked, this, dialogs_, [this] { fitWidth(); });
    connectGuarded(btImprimir, &QPushButton::clicked, this, dialogs_, [this] { print(); });
    connectGuarded(btSalvar, &QPushButton::clicked, this, dialogs_, [this] { savePdf(); });
    connect(btFechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(view_->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this, [this] { showPosition(); });
    showPosition();
}

ReportPreview::~ReportPreview() = default;

int ReportPreview::pageCount() const { return document_->pageCount(); }
int ReportPreview::currentPage() const { return view_->pageNavigator()->currentPage(); }
qreal ReportPreview::zoomFactor() const { return view_->zoomFactor(); }

void ReportPreview::goTo(int page) {
    if (pageCount() == 0) return;
    view_->pageNavigator()->jump(std::clamp(page, 0, pageCount() - 1), {}, view_->zoomFactor());
    showPosition();
}

void ReportPreview::firstPage() { goTo(0); }
void ReportPreview::previousPage() { goTo(currentPage() - 1); }
void ReportPreview::nextPage() { goTo(currentPage() + 1); }
void ReportPreview::lastPage() { goTo(pageCount() - 1); }

void ReportPreview::setZoom(qreal factor) {
    view_->setZoomMode(QPdfView::ZoomMode::Custom);
    view_->setZoomFactor(std::clamp(factor, kMinZoom, kMaxZoom));
}

void ReportPreview::zoomIn() { setZoom(view_->zoomFactor() * kZoomStep); }
void ReportPreview::zoomOut() { setZoom(view_->zoomFactor() / kZoomStep); }
void ReportPreview::fitWidth() { view_->setZoomMode(QPdfView::ZoomMode::FitToWidth); }

void ReportPreview::showPosition() {
    lbPagina->setText(QStringLiteral("PÁGINA %1 DE %2").arg(currentPage() + 1).arg(pageCount()));
}

void ReportPreview::savePdf() {
    const auto path = dialogs_.saveFile(QStringLiteral("SALVAR RELATÓRIO"), suggestedName_,
                                        QStringLiteral("Documento PDF (*.pdf)"));
    if (!path || path->isEmpty()) return;
    QSaveFile out(*path);
    if (!out.open(QIODevice::WriteOnly) || out.write(pdf_) != pdf_.size() || !out.commit())
        throw kq::Error(QStringLiteral("Não foi possível gravar o PDF %1: %2").arg(*path, out.errorString()));
}

void ReportPreview::print() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(suggestedName_);
    // The dialog opens on the report's paper.
    if (pageCount() > 0) {
        const QSizeF size = document_->pagePointSize(0);
        printer.setPageSize(QPageSize(QSizeF(std::min(size.width(), size.height()),
                                             std::max(size.width(), size.height())),
                                      QPageSize::Point));
        printer.setPageOrientation(size.width() > size.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    }
    if (!dialogs_.choosePrinter(printer, pageCount(), QStringLiteral("IMPRIMIR RELATÓRIO"))) return;
    printOn(printer);
}

void ReportPreview::printOn(QPrinter& printer) {
    QList<int> pages;  // from 0
    const QPageRanges ranges = printer.pageRanges();
    const bool allPages = printer.printRange() != QPrinter::PageRange || ranges.isEmpty();
    for (int page = 0; page < pageCount(); ++page)
        if (allPages || ranges.contains(page + 1)) pages << page;
    if (pages.isEmpty()) {
        dialogs_.warning(QStringLiteral("Nenhuma página do relatório está no intervalo escolhido para impressão."));
        return;
    }
    // A print system that makes the copies itself gets the document once.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    QList<int> sheets;
    if (printer.collateCopies()) {
        for (int copy = 0; copy < copies; ++copy) sheets << pages;
    } else {
        for (int page : pages) sheets << QList<int>(copies, page);
    }

    printer.setFullPage(true);  // the painter's origin is the sheet's corner, as the page's is
    if (printer.resolution() > kMaxPrintDpi) printer.setResolution(kMaxPrintDpi);
    // Each page takes a moment to render at the printer's resolution.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    QPainter painter;
    if (!painter.begin(&printer))
        throw kq::Error(QStringLiteral("Não foi possível imprimir %1.").arg(printerPlace(printer)));
    // Pictures of text and bars compressed without loss: JPEG would blur their edges.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        if (i > 0 && !printer.newPage())
            throw kq::Error(
                QStringLiteral("A impressão %1 falhou na página %2.").arg(printerPlace(printer)).arg(sheets[i] + 1));
        paintPage(printer, painter, sheets[i]);
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw kq::Error(QStringLiteral("A impressão %1 não terminou.").arg(printerPlace(printer)));
}

void ReportPreview::paintPage(QPrinter& printer, QPainter& painter, int page) {
    // The page at its own size in the printer's pixels, shrunk to fit when the sheet is smaller.
    const QSizeF points = document_->pagePointSize(page);
    QSizeF size(points.width() * printer.logicalDpiX() / 72.0, points.height() * printer.logicalDpiY() / 72.0);
    const QSizeF sheet = printer.paperRect(QPrinter::DevicePixel).size();
    size *= std::min({1.0, sheet.width() / size.width(), sheet.height() / size.height()});
    const QSize pixels = size.toSize();
    if (pixels.isEmpty()) return;

    QPdfDocumentRenderOptions options;
    options.setScaledSize(pixels);
    if (printer.colorMode() == QPrinter::GrayScale)
        options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Grayscale);
    for (int top = 0; top < pixels.height(); top += kBandRows) {
        const QRect band(0, top, pixels.width(), std::min(kBandRows, pixels.height() - top));
        options.setScaledClipRect(band);
        const QImage drawn = document_->render(page, band.size(), options);
        if (drawn.isNull())
            throw kq::Error(
                QStringLiteral("Impressão: a página %1 do relatório não pôde ser desenhada.").arg(page + 1));
        // On white paper, opaque: the PDF behind the print needs no transparency mask for it.
        QImage picture(band.size(), QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter(&picture).drawImage(0, 0, drawn);
        painter.drawImage(band.topLeft(), picture);
    }
}

}  // namespace kq::reports

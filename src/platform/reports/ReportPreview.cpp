#include "reports/ReportPreview.h"

#include "base/Error.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"
#include "ui/WindowFrame.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>
#include <algorithm>

namespace kq::reports {
namespace {

constexpr qreal kZoomStep = 1.25;
constexpr qreal kMinZoom = 0.1;
constexpr qreal kMaxZoom = 8.0;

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

    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    btPrimeira = kq::ui::button(QStringLiteral("btPrimeira"), QStringLiteral("|<"), this);
    btAnterior = kq::ui::button(QStringLiteral("btAnterior"), QStringLiteral("<"), this);
    lbPagina = new QLabel(this);
    lbPagina->setObjectName(QStringLiteral("lbPagina"));
    lbPagina->setAlignment(Qt::AlignCenter);
    lbPagina->setMinimumWidth(120);
    btProxima = kq::ui::button(QStringLiteral("btProxima"), QStringLiteral(">"), this);
    btUltima = kq::ui::button(QStringLiteral("btUltima"), QStringLiteral(">|"), this);
    btZoomMenos = kq::ui::button(QStringLiteral("btZoomMenos"), QStringLiteral("-"), this);
    btZoomMais = kq::ui::button(QStringLiteral("btZoomMais"), QStringLiteral("+"), this);
    btLargura = kq::ui::button(QStringLiteral("btLargura"), QStringLiteral("LARGURA"), this);
    btSalvar = kq::ui::button(QStringLiteral("btSalvar"), QStringLiteral("SALVAR PDF"), this);
    btFechar = kq::ui::button(QStringLiteral("btFechar"), QStringLiteral("FECHAR"), this);
    for (QWidget* w : {static_cast<QWidget*>(btPrimeira), static_cast<QWidget*>(btAnterior),
                       static_cast<QWidget*>(lbPagina), static_cast<QWidget*>(btProxima),
                       static_cast<QWidget*>(btUltima), static_cast<QWidget*>(btZoomMenos),
                       static_cast<QWidget*>(btZoomMais), static_cast<QWidget*>(btLargura)})
        bar->addWidget(w);
    bar->addStretch(1);
    bar->addWidget(btSalvar);
    bar->addWidget(btFechar);
    root->addLayout(bar);

    view_ = new QPdfView(this);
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

}  // namespace kq::reports

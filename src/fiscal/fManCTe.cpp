#include "fiscal/fManCTe.h"

#include "fiscal/fDfeSettingsPanel.h"
#include "fiscal/fDfeWindowParts.h"
#include "fiscal/fXmlResposta.h"
#include "ui/Guarded.h"
#include "ui/ToolContext.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <utility>

namespace kq::fiscal {

TfrmManCTe::TfrmManCTe(ui::ToolContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), context_(context),
      progress_(StatusTextSet::CTe, context, this), responses_(std::make_unique<DfeResponses>(this)),
      panel_(new TDfeSettingsPanel(DfeVariant::CTe, context, component_, this)) {
    setObjectName(QStringLiteral("frmManCTe"));
    setWindowTitle(QStringLiteral("MANIFESTO CTE (DESACORDO)"));

    auto* titleStrip = new QLabel(windowTitle(), this);
    titleStrip->setObjectName(QStringLiteral("pnlTitulo"));
    titleStrip->setAlignment(Qt::AlignCenter);
    titleStrip->setStyleSheet(QStringLiteral("QLabel { background: #1f4e79; color: white; font-weight: bold; padding: 6px; }"));

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(buildEntry());
    rightLayout->addWidget(buildResponses(), 1);

    auto* body = new QHBoxLayout;
    body->addWidget(panel_);
    body->addWidget(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titleStrip);
    layout->addLayout(body, 1);
    resize(1150, 720);

    component_.setLog([this](const QString& line) { responses_->addLog(line); });
    component_.setStatusHandler([this](dfe::WsStatus status) { progress_.onStatus(status); });
    ui::connectGuarded(btStatus, &QPushButton::clicked, this, context_.dialogs, [this] { btStatusClick(); });
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);

    panel_->openWithSettings();
}

// The settings panel works on the component: it goes before the component does.
TfrmManCTe::~TfrmManCTe() { delete panel_; }

QWidget* TfrmManCTe::buildEntry() {
    auto* entry = new QWidget(this);
    auto* form = new QFormLayout(entry);
    MaskEdit1 = addEdit(form, QStringLiteral("MaskEdit1"), QStringLiteral("CHAVE CTE.:"));
    MaskEdit1->setMaxLength(44);
    MaskEdit2 = addEdit(form, QStringLiteral("MaskEdit2"), QStringLiteral("CNPJ. TOMADOR.:"));
    MaskEdit2->setMaxLength(14);
    MaskEdit3 = addEdit(form, QStringLiteral("MaskEdit3"), QStringLiteral("OBS. TOMADOR.:"));
    MaskEdit4 = addEdit(form, QStringLiteral("MaskEdit4"), QStringLiteral("SEQ. EVENTO.:"));
    MaskEdit4->setMaxLength(50);
    btGerar = pendingEventButton(QStringLiteral("btGerar"), QStringLiteral("GERAR"), entry);
    btStatus = button(QStringLiteral("btStatus"), QStringLiteral("STATUS CTe"), entry);
    btClose = button(QStringLiteral("btClose"), QStringLiteral("FECHAR"), entry);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btGerar);
    buttons->addWidget(btStatus);
    buttons->addStretch();
    buttons->addWidget(btClose);
    form->addRow(buttons);
    return entry;
}

QWidget* TfrmManCTe::buildResponses() {
    auto* stack = new QSplitter(Qt::Vertical, this);
    stack->setObjectName(QStringLiteral("splRespostas"));
    // Stacked without pages, each names itself while empty.
    const std::pair<QPlainTextEdit*, const char*> shown[] = {{responses_->MemoDados, "Dados"},
                                                             {responses_->memoRespWS, "Retorno Completo WS"},
                                                             {responses_->memoLog, "Log"},
                                                             {responses_->MemoResp, "Respostas"},
                                                             {responses_->WBResposta, "XML Resposta"}};
    for (const auto& [memo, name] : shown) {
        memo->setPlaceholderText(QString::fromUtf8(name));
        stack->addWidget(memo);
    }
    return stack;
}

void TfrmManCTe::btStatusClick() {
    responses_->consultarStatus(*btStatus, component_, DfeResponses::Shown::Body, firstIssuerName());
}

}  // namespace kq::fiscal

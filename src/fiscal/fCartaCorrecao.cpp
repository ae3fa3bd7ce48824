#include "fiscal/fCartaCorrecao.h"

#include "fiscal/fDfeSettingsPanel.h"
#include "fiscal/fDfeWindowParts.h"
#include "fiscal/fXmlResposta.h"
#include "ui/Guarded.h"
#include "ui/ToolContext.h"
#include "ui/UpperTextEdit.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kq::fiscal {

namespace {

QLineEdit* digitsEdit(const QString& objectName, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edit));
    return edit;
}

QTreeWidget* emptyTree(const QString& objectName, QWidget* parent) {
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(objectName);
    tree->setHeaderHidden(true);
    return tree;
}

}  // namespace

TfrmCartaCorrecao::TfrmCartaCorrecao(ui::ToolContext& context, QWidget* parent)
    : QDialog(parent), context_(context), progress_(StatusTextSet::NFe, context, this),
      responses_(std::make_unique<DfeResponses>(this)),
      panel_(new TDfeSettingsPanel(DfeVariant::CartaCorrecao, context, component_, this)),
      Button1(button(QStringLiteral("Button1"), QStringLiteral("CONSULTA STATUS"), this)) {
    setObjectName(QStringLiteral("frmCartaCorrecao"));
    setWindowTitle(QStringLiteral("CARTA DE COREÇÃO"));

    QWidget* area = panel_->statusButtonArea();
    QLayout* areaLayout = area->layout() ? area->layout() : new QVBoxLayout(area);
    areaLayout->addWidget(Button1);

    auto* right = new QSplitter(Qt::Vertical, this);
    pgcEvento = new QTabWidget(right);
    pgcEvento->setObjectName(QStringLiteral("pgcEvento"));
    pgcEvento->addTab(buildEventPage(), QStringLiteral("NF-e"));
    right->addWidget(pgcEvento);
    right->addWidget(buildResponsePages());
    right->setStretchFactor(1, 1);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(panel_);
    layout->addWidget(right, 1);
    resize(1150, 720);

    component_.setLog([this](const QString& line) { responses_->addLog(line); });
    component_.setStatusHandler([this](dfe::WsStatus status) { progress_.onStatus(status); });
    ui::connectGuarded(Button1, &QPushButton::clicked, this, context_.dialogs, [this] { Button1Click(); });

    panel_->openWithSettings();
    pgcEvento->setCurrentIndex(0);
    pgRespostas->setCurrentWidget(responses_->memoLog);
}

// The settings panel works on the component: it goes before the component does.
TfrmCartaCorrecao::~TfrmCartaCorrecao() { delete panel_; }

QWidget* TfrmCartaCorrecao::buildEventPage() {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    txtIdEv = digitsEdit(QStringLiteral("txtIdEv"), page);
    txtIdEv->setText(QStringLiteral("1"));
    txtIdEv->setMaximumWidth(80);
    form->addRow(QStringLiteral("ID"), txtIdEv);
    txtNfe = digitsEdit(QStringLiteral("txtNfe"), page);
    txtNfe->setMaxLength(44);
    txtNfe->setPlaceholderText(QStringLiteral("digite a chave de acesso ..."));
    form->addRow(QStringLiteral("CHAVE DA NF-e"), txtNfe);
    mmMsg = new ui::UpperTextEdit(page);
    mmMsg->setObjectName(QStringLiteral("mmMsg"));
    form->addRow(QStringLiteral("MENSAGEM"), mmMsg);
    Button3 = pendingEventButton(QStringLiteral("Button3"), QStringLiteral("LOCALIZAR XML"), page);
    Button2 = pendingEventButton(QStringLiteral("Button2"), QStringLiteral("ENVIAR CORREÇÃO"), page);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button3);
    buttons->addStretch();
    buttons->addWidget(Button2);
    form->addRow(buttons);
    return page;
}

QTabWidget* TfrmCartaCorrecao::buildResponsePages() {
    pgRespostas = new QTabWidget(this);
    pgRespostas->setObjectName(QStringLiteral("pgRespostas"));
    pgRespostas->addTab(responses_->MemoResp, QStringLiteral("Respostas"));
    pgRespostas->addTab(responses_->WBResposta, QStringLiteral("XML Resposta"));
    pgRespostas->addTab(responses_->memoLog, QStringLiteral("Log"));
    pgRespostas->addTab(emptyTree(QStringLiteral("trvwNFe"), this), QStringLiteral("NFe"));
    pgRespostas->addTab(responses_->memoRespWS, QStringLiteral("Retorno Completo WS"));
    pgRespostas->addTab(responses_->MemoDados, QStringLiteral("Dados"));
    pgRespostas->addTab(emptyTree(QStringLiteral("trvwRetornoConsulta"), this), QStringLiteral("RetornoConsulta NFe 2.01"));
    return pgRespostas;
}

void TfrmCartaCorrecao::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (centred_) return;
    centred_ = true;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmCartaCorrecao::Button1Click() {
    responses_->consultarStatus(*Button1, component_, DfeResponses::Shown::CompleteReturn, firstIssuerName());
    pgRespostas->setCurrentWidget(responses_->WBResposta);
}

}  // namespace kq::fiscal

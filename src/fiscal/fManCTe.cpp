#include "fiscal/fManCTe.h"

#include "fiscal/DfeFormParts.h"
#include "fiscal/DfeSettingsPanel.h"
#include "fiscal/XmlResponseView.h"
#include "ui/Controls.h"
#include "ui/Guarded.h"
#include "ui/ToolContext.h"
#include "ui/WindowFrame.h"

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
    : QDialog(parent), context_(context), core_(DfeVariant::CTe, StatusTextSet::CTe, context, *this) {
    setObjectName(QStringLiteral("frmManCTe"));
    QVBoxLayout* column = ui::borderlessFrame(*this, QStringLiteral("MANIFESTO CTE (DESACORDO)"));
    // The title panel in this window's colours.
    findChild<QLabel*>(QStringLiteral("pnlTitulo"))
        ->setStyleSheet(QStringLiteral("QLabel { background: #1f4e79; color: white; font-weight: bold; padding: 6px; }"));

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(buildEntry());
    rightLayout->addWidget(buildResponses(), 1);

    auto* body = new QHBoxLayout;
    body->addWidget(&core_.panel());
    body->addWidget(right, 1);
    column->addLayout(body, 1);
    resize(1150, 720);

    ui::connectGuarded(btStatus, &QPushButton::clicked, this, context_.dialogs, [this] { btStatusClick(); });
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);

    core_.panel().openWithSettings();
}

TfrmManCTe::~TfrmManCTe() = default;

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
    btStatus = ui::dialogButton(QStringLiteral("btStatus"), QStringLiteral("STATUS CTe"), entry);
    btClose = ui::dialogButton(QStringLiteral("btClose"), QStringLiteral("FECHAR"), entry);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btGerar);
    buttons->addWidget(btStatus);
    buttons->addStretch();
    buttons->addWidget(btClose);
    form->addRow(buttons);
    return entry;
}

QWidget* TfrmManCTe::buildResponses() {
    auto* stack = ui::named(new QSplitter(Qt::Vertical, this), QStringLiteral("splRespostas"));
    DfeResponses& responses = core_.responses();
    // Stacked without pages, each names itself while empty.
    const std::pair<QPlainTextEdit*, const char*> shown[] = {{responses.MemoDados, "Dados"},
                                                             {responses.memoRespWS, "Retorno Completo WS"},
                                                             {responses.memoLog, "Log"},
                                                             {responses.MemoResp, "Respostas"},
                                                             {responses.WBResposta, "XML Resposta"}};
    for (const auto& [memo, name] : shown) {
        memo->setPlaceholderText(QString::fromUtf8(name));
        stack->addWidget(memo);
    }
    return stack;
}

void TfrmManCTe::btStatusClick() {
    core_.responses().consultarStatus(*btStatus, core_.component(), DfeResponses::Shown::Body, firstIssuerName());
}

}  // namespace kq::fiscal

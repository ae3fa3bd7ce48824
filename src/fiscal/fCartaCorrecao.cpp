/*
 * Builds the NF-e correction letter dialog around a DfeWindowCore, which supplies the settings
 * panel and the response memos. It wires the dialog's three buttons: status query, event send and
 * NF-e file pick. Picking a file fills the access key and keeps the NF-e in loaded_, whose first
 * document also gives the issuer name for the memos and data for the printed letter. A send whose
 * first event status is 135 writes the letter's PDF, opens the preview and clears the key and the
 * message.
 */
#include "fiscal/fCartaCorrecao.h"

#include "dfe/NfeFileLoader.h"
#include "fiscal/CorrectionLetterPrint.h"
#include "fiscal/DfeFormParts.h"
#include "fiscal/DfeSettingsPanel.h"
#include "fiscal/EventWindowRun.h"
#include "fiscal/XmlResponseView.h"
#include "reports/ReportPreview.h"
#include "ui/Controls.h"
#include "ui/Guarded.h"
#include "ui/RunScope.h"
#include "ui/ToolContext.h"
#include "ui/UpperTextEdit.h"
#include "ui/WindowFrame.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kq::fiscal {

namespace {

QLineEdit* digitsEdit(const QString& objectName, QWidget* parent) {
    auto* edit = ui::named(new QLineEdit(parent), objectName);
    // Only digits can be typed, and an empty field is accepted too, because \d* also matches
    // nothing.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edit));
    return edit;
}

// Copies the view's bytes by its size, so the text need not end in a null.
QString textOf(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QTreeWidget* emptyTree(const QString& objectName, QWidget* parent) {
    auto* tree = ui::named(new QTreeWidget(parent), objectName);
    tree->setHeaderHidden(true);
    return tree;
}

}  // namespace

// Members start in declaration order (context_, then core_, then Button1), so core_ and its panel
// exist when the button is made.
TfrmCartaCorrecao::TfrmCartaCorrecao(ui::ToolContext& context, QWidget* parent)
    : QDialog(parent), context_(context), core_(DfeVariant::CartaCorrecao, StatusTextSet::NFe, context, *this),
      Button1(ui::dialogButton(QStringLiteral("Button1"), QStringLiteral("CONSULTA STATUS"), this)) {
    setObjectName(QStringLiteral("frmCartaCorrecao"));
    setWindowTitle(QStringLiteral("CARTA DE COREÇÃO"));

    QWidget* area = core_.panel().statusButtonArea();
    // The panel creates the status area without a layout, so one is made here unless a layout is
    // already set.
    QLayout* areaLayout = area->layout() ? area->layout() : new QVBoxLayout(area);
    areaLayout->addWidget(Button1);

    auto* right = new QSplitter(Qt::Vertical, this);
    pgcEvento = ui::named(new QTabWidget(right), QStringLiteral("pgcEvento"));
    pgcEvento->addTab(buildEventPage(), QStringLiteral("NF-e"));
    right->addWidget(pgcEvento);
    right->addWidget(buildResponsePages());
    // The response pages take the splitter's spare height.
    right->setStretchFactor(1, 1);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(&core_.panel());
    layout->addWidget(right, 1);
    resize(1150, 720);
    ui::centreOnScreen(*this);

    // Button2 and Button3 exist only after buildEventPage has run above, so these connections must
    // stay after that call.
    ui::connectGuarded(Button1, &QPushButton::clicked, this, context_.dialogs, [this] { Button1Click(); });
    ui::connectGuarded(Button2, &QPushButton::clicked, this, context_.dialogs, [this] { Button2Click(); });
    ui::connectGuarded(Button3, &QPushButton::clicked, this, context_.dialogs, [this] { Button3Click(); });

    core_.panel().openWithSettings();
    pgcEvento->setCurrentIndex(0);
    // pgRespostas is set by buildResponsePages, so this line must follow it; the window opens on
    // the log page.
    pgRespostas->setCurrentWidget(core_.responses().memoLog);
}

TfrmCartaCorrecao::~TfrmCartaCorrecao() = default;

QWidget* TfrmCartaCorrecao::buildEventPage() {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    // The event's sequence number starts at 1 and takes digits only.
    txtIdEv = digitsEdit(QStringLiteral("txtIdEv"), page);
    txtIdEv->setText(QStringLiteral("1"));
    txtIdEv->setMaximumWidth(80);
    form->addRow(QStringLiteral("ID"), txtIdEv);
    txtNfe = digitsEdit(QStringLiteral("txtNfe"), page);
    // The key field stops at 44 characters, all of them digits.
    txtNfe->setMaxLength(44);
    txtNfe->setPlaceholderText(QStringLiteral("digite a chave de acesso ..."));
    form->addRow(QStringLiteral("CHAVE DA NF-e"), txtNfe);
    mmMsg = ui::named(new ui::UpperTextEdit(page), QStringLiteral("mmMsg"));
    form->addRow(QStringLiteral("MENSAGEM"), mmMsg);
    Button3 = ui::dialogButton(QStringLiteral("Button3"), QStringLiteral("LOCALIZAR XML"), page);
    Button2 = ui::dialogButton(QStringLiteral("Button2"), QStringLiteral("ENVIAR CORREÇÃO"), page);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button3);
    buttons->addStretch();
    buttons->addWidget(Button2);
    form->addRow(buttons);
    return page;
}

QTabWidget* TfrmCartaCorrecao::buildResponsePages() {
    DfeResponses& responses = core_.responses();
    pgRespostas = ui::named(new QTabWidget(this), QStringLiteral("pgRespostas"));
    // The memos and the viewer come from the core's DfeResponses, so the status query and the send
    // fill these same pages. The two tree pages stay empty.
    pgRespostas->addTab(responses.MemoResp, QStringLiteral("Respostas"));
    pgRespostas->addTab(responses.WBResposta, QStringLiteral("XML Resposta"));
    pgRespostas->addTab(responses.memoLog, QStringLiteral("Log"));
    pgRespostas->addTab(emptyTree(QStringLiteral("trvwNFe"), this), QStringLiteral("NFe"));
    pgRespostas->addTab(responses.memoRespWS, QStringLiteral("Retorno Completo WS"));
    pgRespostas->addTab(responses.MemoDados, QStringLiteral("Dados"));
    pgRespostas->addTab(emptyTree(QStringLiteral("trvwRetornoConsulta"), this), QStringLiteral("RetornoConsulta NFe 2.01"));
    return pgRespostas;
}

void TfrmCartaCorrecao::Button1Click() {
    // The viewer gets the complete SOAP return rather than just the answer element, and is then
    // brought to the front.
    core_.responses().consultarStatus(*Button1, core_.component(), DfeResponses::Shown::CompleteReturn,
                                      firstIssuerName());
    pgRespostas->setCurrentWidget(core_.responses().WBResposta);
}

void TfrmCartaCorrecao::Button2Click() {
    // The entry is built before the buttons are taken, from the ID, the key, the message and the
    // CNPJ typed on the issuer page.
    const dfe::EventEntry entry = correctionLetterEntry(
        {txtIdEv->text(), txtNfe->text(), mmMsg->toPlainText(), core_.panel().emitente(QStringLiteral("CNPJ"))},
        core_.component());
    // running holds the three buttons for the rest of the method: the send, the display and any
    // print.
    const ui::RunScope running(*this, {Button1, Button2, Button3});
    const dfe::EventSubmission sent = runEventSend(core_.component(), entry);
    // The answer is shown first: a print that fails must not hide what the authority registered.
    DfeResponses& responses = core_.responses();
    responses.MemoResp->setPlainText(QString::fromUtf8(sent.call.answer));
    LoadXML(sent.call.answer, *responses.WBResposta, *responses.MemoResp, firstIssuerName());
    // Only status 135 of the first event leads to the print and to clearing the key and message.
    // Any other answer leaves the entry in place.
    if (firstEventStatus(sent) == QLatin1String("135")) {
        printCorrectionLetter(sent);
        txtNfe->clear();
        mmMsg->clear();
    }
}

void TfrmCartaCorrecao::printCorrectionLetter(const dfe::EventSubmission& sent) {
    // The print data takes the registered event, the answer's result and the loaded NF-e, which is
    // empty when no file was picked. It also takes the company name from the issuer page.
    const reports::EventPrintData data = correctionLetterPrintData(
        sent.event, *sent.answer.result, loaded_, core_.panel().emitente(QStringLiteral("RazaoSocial")));
    // The PDF is written and logged before the modal preview opens. The preview's file name is
    // made from the letter's key and sequence.
    const QString pdf = writeCorrectionLetterPdf(data, eventPdfFolder());
    core_.responses().addLog(QStringLiteral("Carta de correção gravada em %1").arg(pdf));
    reports::ReportPreview preview(reports::renderEventPrint(data), context_.dialogs,
                                   reports::eventPrintFileName(data.key, data.sequence), this);
    preview.exec();
}

void TfrmCartaCorrecao::Button3Click() {
    const std::optional<QString> path = pickDocumentFile(
        context_.dialogs, core_.component(), QStringLiteral("Selecione a NFE"),
        QStringLiteral("Arquivos NFE (*-nfe.XML *-nfe.xml);;Arquivos XML (*.XML *.xml);;Todos os Arquivos (*.*)"));
    // A cancelled pick leaves the key and the loaded NF-e as they were.
    if (!path) return;
    // loaded_ is cleared first, so a load that throws leaves no earlier NF-e behind.
    loaded_ = {};
    loaded_ = dfe::loadNfeFile(*path);
    const auto& documents = loaded_.documents();
    // The key comes from chNFe in the first document's authorisation protocol; a file with no
    // documents clears the field.
    txtNfe->setText(documents.empty() ? QString() : textOf(documents.front().infProt.text("chNFe")));
}

QString TfrmCartaCorrecao::firstIssuerName() const {
    const auto& documents = loaded_.documents();
    if (documents.empty()) return {};
    // Reads xNome under emit in the first document's infNFe.
    return textOf(documents.front().infNFe.child("emit").text("xNome"));
}

}  // namespace kq::fiscal

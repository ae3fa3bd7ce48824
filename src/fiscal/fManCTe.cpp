/*
 * A borderless dialog that sends the CT-e event of a service rendered in disagreement, and that
 * also offers certificate checks, an HTTPS test and the status query. Every action goes through
 * core_.component() and writes into the memos owned by core_.responses(), which buildResponses
 * stacks in a splitter. GERAR takes one of two paths, typed or from a picked file; both build an
 * event entry, send it and end in showResult. loaded_ is the only state kept between clicks: a
 * file send sets it, and the status query and LoadXML read its issuer name.
 */
#include "fiscal/fManCTe.h"

#include "dfe/CertInspection.h"
#include "dfe/WsClient.h"
#include "fiscal/DfeFormParts.h"
#include "fiscal/DfeSettingsPanel.h"
#include "fiscal/EventWindowRun.h"
#include "fiscal/HttpsTest.h"
#include "fiscal/XmlResponseView.h"
#include "ui/Controls.h"
#include "ui/Guarded.h"
#include "ui/RunScope.h"
#include "ui/ToolContext.h"
#include "ui/WindowFrame.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <functional>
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
    // The entry and the certificate box scroll on a low screen; the answers stay in sight below them.
    auto* fields = new QWidget(right);
    auto* fieldsLayout = new QVBoxLayout(fields);
    fieldsLayout->setContentsMargins(0, 0, 0, 0);
    fieldsLayout->addWidget(buildEntry());
    fieldsLayout->addWidget(buildCertificatePage());
    rightLayout->addWidget(ui::scrolling(fields, right));
    // Stretch 1 gives all spare height to the response splitter; the scrolling field area gets
    // none of it.
    rightLayout->addWidget(buildResponses(), 1);

    auto* body = new QHBoxLayout;
    body->addWidget(&core_.panel());
    body->addWidget(right, 1);
    column->addLayout(body, 1);
    resize(1150, 720);

    // These connections must come after buildEntry and buildCertificatePage, which set btGerar,
    // btStatus, btClose and the certificate buttons; connecting earlier would pass null senders.
    ui::connectGuarded(btGerar, &QPushButton::clicked, this, context_.dialogs, [this] { btGerarClick(); });
    ui::connectGuarded(btStatus, &QPushButton::clicked, this, context_.dialogs, [this] { btStatusClick(); });
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);
    connectCertificatePage();

    core_.panel().openWithSettings();
}

TfrmManCTe::~TfrmManCTe() = default;

QWidget* TfrmManCTe::buildEntry() {
    auto* entry = new QWidget(this);
    auto* form = new QFormLayout(entry);
    MaskEdit1 = addEdit(form, QStringLiteral("MaskEdit1"), QStringLiteral("CHAVE CTE.:"));
    // 44 and 14 are the digit counts of a CT-e access key and of a CNPJ; the observation has no
    // limit.
    MaskEdit1->setMaxLength(44);
    MaskEdit2 = addEdit(form, QStringLiteral("MaskEdit2"), QStringLiteral("CNPJ. TOMADOR.:"));
    MaskEdit2->setMaxLength(14);
    MaskEdit3 = addEdit(form, QStringLiteral("MaskEdit3"), QStringLiteral("OBS. TOMADOR.:"));
    MaskEdit4 = addEdit(form, QStringLiteral("MaskEdit4"), QStringLiteral("SEQ. EVENTO.:"));
    MaskEdit4->setMaxLength(50);
    btGerar = ui::dialogButton(QStringLiteral("btGerar"), QStringLiteral("GERAR"), entry);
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
    // DfeResponses created these memos under another parent, and QSplitter::addWidget reparents
    // each one into the splitter in array order. WBResposta shares an array of QPlainTextEdit
    // pointers with them, so TXmlResposta must derive from QPlainTextEdit.
    for (const auto& [memo, name] : shown) {
        memo->setPlaceholderText(QString::fromUtf8(name));
        stack->addWidget(memo);
    }
    return stack;
}

QWidget* TfrmManCTe::buildCertificatePage() {
    auto* page = ui::named(new QGroupBox(QStringLiteral("Certificado"), this), QStringLiteral("tsCertificado"));
    auto* grid = new QGridLayout(page);
    const std::pair<const char*, const char*> buttons[] = {
        {"btnDataValidade", "Data de Validade"}, {"btnNumSerie", "Num.Série"}, {"btnSubName", "Subject Name"},
        {"btnCNPJ", "CNPJ"},           {"btnIssuerName", "Issuer Name"}, {"btnSha256", "SHA256+RSA"},
        {"btnLeituraX509", "Leitura de X509"}, {"btnHTTPS", "HTTPS sem Certificado"}};
    // Eight buttons, four per row: index `at` goes to row at / 4 and column at % 4, so btnSha256
    // at index 5 lands in row 1, column 1. Row 2 holds Edit1 across three columns and cbAssinar in
    // the fourth.
    int at = 0;
    for (const auto& [name, caption] : buttons) {
        grid->addWidget(ui::dialogButton(QString::fromLatin1(name), QString::fromUtf8(caption), page), at / 4, at % 4);
        ++at;
    }
    Edit1 = ui::named(new QLineEdit(QStringLiteral("0123456789012345678901234567"), page), QStringLiteral("Edit1"));
    cbAssinar = ui::named(new QCheckBox(QStringLiteral("Assinar"), page), QStringLiteral("cbAssinar"));
    cbAssinar->setChecked(true);
    grid->addWidget(Edit1, 2, 0, 1, 3);
    grid->addWidget(cbAssinar, 2, 3);
    // The loop keeps no pointers, so the three buttons with handlers of their own are looked up by
    // name; showFact wires the other five by name.
    btnSha256 = page->findChild<QPushButton*>(QStringLiteral("btnSha256"));
    btnLeituraX509 = page->findChild<QPushButton*>(QStringLiteral("btnLeituraX509"));
    btnHTTPS = page->findChild<QPushButton*>(QStringLiteral("btnHTTPS"));
    return page;
}

void TfrmManCTe::connectCertificatePage() {
    // `text` is copied into each slot, and certificateFacts() is called on every click, so the box
    // shows the certificate as it is at click time. Free functions such as dfe::certValidityText
    // convert to the std::function just as the lambdas do.
    const auto showFact = [this](const char* name, std::function<QString(const dfe::CertFacts&)> text) {
        ui::connectGuarded(findChild<QPushButton*>(QString::fromLatin1(name)), &QPushButton::clicked, this,
                           context_.dialogs, [this, text] { context_.dialogs.information(text(certificateFacts())); });
    };
    showFact("btnDataValidade", &dfe::certValidityText);
    showFact("btnNumSerie", [](const dfe::CertFacts& f) { return f.serialNumber; });
    showFact("btnSubName", &dfe::certSubjectText);
    showFact("btnCNPJ", [](const dfe::CertFacts& f) { return f.cnpj; });
    showFact("btnIssuerName", &dfe::certIssuerText);
    ui::connectGuarded(btnSha256, &QPushButton::clicked, this, context_.dialogs, [this] { btnSha256Click(); });
    ui::connectGuarded(btnLeituraX509, &QPushButton::clicked, this, context_.dialogs, [this] { btnLeituraX509Click(); });
    ui::connectGuarded(btnHTTPS, &QPushButton::clicked, this, context_.dialogs, [this] { btnHTTPSClick(); });
}

const dfe::CertFacts& TfrmManCTe::certificateFacts() { return core_.component().client().certificate().facts(); }

void TfrmManCTe::btnSha256Click() {
    const bool sign = cbAssinar->isChecked();
    // The certificate is fetched only when signing; when the box is unchecked, a null pointer goes
    // along with sign false. Results are appended, so repeated clicks pile up.
    const dfe::Certificate* certificate = sign ? &core_.component().client().certificate() : nullptr;
    core_.responses().MemoResp->appendPlainText(dfe::sha256Base64(Edit1->text(), certificate, sign));
}

void TfrmManCTe::btnLeituraX509Click() {
    // Parses whatever text MemoDados holds at the click, and a status query also writes into that
    // memo; each resulting line is appended to MemoResp.
    const dfe::CertFacts facts = dfe::publicCertificateFacts(core_.responses().MemoDados->toPlainText());
    for (const QString& line : dfe::publicCertificateLines(facts)) core_.responses().MemoResp->appendPlainText(line);
}

void TfrmManCTe::btnHTTPSClick() {
    const ui::RunScope running(*this, {btnHTTPS});
    // Only btnHTTPS is passed to the scope. The answer is decoded as UTF-8 and replaces MemoResp's
    // text.
    const QByteArray answer = runHttpsTest(core_.component(), httpsTestAddress(context_.settings));
    core_.responses().MemoResp->setPlainText(QString::fromUtf8(answer));
}

void TfrmManCTe::btStatusClick() {
    core_.responses().consultarStatus(*btStatus, core_.component(), DfeResponses::Shown::Body, firstIssuerName());
}

void TfrmManCTe::btGerarClick() {
    // Both paths require the observation. Trimming makes a field of spaces count as empty.
    if (MaskEdit3->text().trimmed().isEmpty()) {
        context_.dialogs.information(QStringLiteral("DEVE SER INFORMADO OBSERVAÇÃO DO TOMADOR"));
        MaskEdit3->setFocus();
        return;
    }
    // Either field filled selects the typed path; a CNPJ typed with no key still sends typed. Only
    // when both are empty does the file picker open.
    if (!MaskEdit1->text().isEmpty() || !MaskEdit2->text().isEmpty())
        sendTyped();
    else
        sendFromFile();
}

void TfrmManCTe::sendTyped() {
    // The entry is built before the scope opens, so a throw here ends the click before any scope
    // exists. Only this path reads MaskEdit4.
    const dfe::EventEntry entry = typedDisagreementEntry(
        {MaskEdit1->text(), MaskEdit2->text(), MaskEdit3->text(), MaskEdit4->text()}, core_.component());
    const ui::RunScope running(*this, {btGerar, btStatus, btClose});
    const dfe::EventSubmission sent = runEventSend(core_.component(), entry);
    // Both memos get the same decoded answer here, while the file path puts the exchange response
    // in memoRespWS and also fills the XML viewer.
    const QString body = QString::fromUtf8(sent.call.answer);
    core_.responses().memoRespWS->setPlainText(body);
    core_.responses().MemoResp->setPlainText(body);
    showResult(sent);
}

void TfrmManCTe::sendFromFile() {
    const std::optional<QString> path = pickDocumentFile(
        context_.dialogs, core_.component(),
        QStringLiteral("Selecione o CTe para enviar o Evento de Prestação de Serviço em Desacordo"),
        QStringLiteral("Arquivos CTe (*-cte.xml);;Arquivos XML (*.xml);;Todos os Arquivos (*.*)"));
    if (!path) return;
    // The reset comes first because if readCteFile throws, the assignment never happens; without
    // the reset, firstIssuerName() would keep naming the previous file's issuer.
    loaded_ = {};
    loaded_ = dfe::readCteFile(*path);
    // The CNPJ comes from the panel's issuer settings, not from MaskEdit2; this path ignores
    // MaskEdit1, MaskEdit2 and MaskEdit4.
    const dfe::EventEntry entry = fileDisagreementEntry(loaded_.key, core_.panel().emitente(QStringLiteral("CNPJ")),
                                                        MaskEdit3->text(), core_.component());
    const ui::RunScope running(*this, {btGerar, btStatus, btClose});
    const dfe::EventSubmission sent = runEventSend(core_.component(), entry);
    DfeResponses& responses = core_.responses();
    responses.MemoResp->setPlainText(QString::fromUtf8(sent.call.answer));
    responses.memoRespWS->setPlainText(QString::fromUtf8(sent.call.exchange.response));
    LoadXML(sent.call.answer, *responses.WBResposta, *responses.MemoResp, firstIssuerName());
    showResult(sent);
}

void TfrmManCTe::showResult(const dfe::EventSubmission& sent) {
    // A submission without a result shows no box; otherwise cStat and then nProt appear in two
    // boxes, one after the other.
    if (!sent.answer.result) return;
    context_.dialogs.information(sent.answer.result->cStat);
    context_.dialogs.information(sent.answer.result->nProt);
}

}  // namespace kq::fiscal

/*
 * Builds the CORRIGIR PROTOCOLO NFE (DBF) dialog. IMPORTAR XML reads one file into shown_ and the
 * read-only fields, and GRAVAR writes shown_ to ARQ_SAI. The two scan buttons pass the typed dates
 * and folder to searchProtocols or checkDuplicates through runScan. While a scan runs, runScan
 * swaps the buttons for the pnlProcesso panel. Every button is connected guarded, so thrown errors
 * reach the dialogs.
 */
#include "dbftools/protocol/fCorProtoNFeDBF.h"

#include "base/Error.h"
#include "dbftools/protocol/IssuedInvoices.h"
#include "dbftools/protocol/ProtocolScan.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"
#include "ui/RunScope.h"
#include "ui/ToolContext.h"
#include "ui/UpperLineEdit.h"
#include "ui/WindowFrame.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace kq::dbftools {

namespace {

// The scans' messages shown by the window, their progress on its panel.
class WindowFeedback : public ScanFeedback {
public:
    // Messages go to information dialogs; progress and the invoice reached go to show_, the
    // window's panel.
    WindowFeedback(ui::ToolContext& context, std::function<void(const QString&)> show)
        : context_(context), show_(std::move(show)) {}
    void message(const QString& text) override { context_.dialogs.information(text); }
    // Example: after the third of ten files the panel reads "LENDO XML 3 / 10".
    void reading(int done, int total) override { show_(QStringLiteral("LENDO XML %1 / %2").arg(done).arg(total)); }
    void reached(const QString& number) override { show_(number); }

private:
    ui::ToolContext& context_;
    std::function<void(const QString&)> show_;
};

// A field the reader fills: read-only, upper case unless it holds the digest, which is case-sensitive.
QLineEdit* shownField(const QString& objectName, QWidget* parent, bool upper = true) {
    // The digest and PROTO fields keep their case, since the Base64 digest is case-sensitive.
    QLineEdit* field = upper ? new ui::UpperLineEdit(parent) : new QLineEdit(parent);
    field->setReadOnly(true);
    return ui::named(field, objectName);
}

}  // namespace

TfrmCorProtoNFeDBF::TfrmCorProtoNFeDBF(ui::ToolContext& context, QWidget* parent) : QDialog(parent), context_(context) {
    setObjectName(QStringLiteral("frmCorProtoNFeDBF"));
    setWindowTitle(QStringLiteral("CORRIGIR PROTOCOLO NFE (DBF)"));
    buildFields();
    buildButtons();
    resize(760, 420);
    ui::centreOver(*this, parent);
}

void TfrmCorProtoNFeDBF::buildFields() {
    // The dialog's column layout; buildButtons fetches it again through layout(), so buildFields
    // must run first.
    auto* column = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    column->addLayout(grid);
    edNumNF = shownField(QStringLiteral("edNumNF"), this);
    edProtocolo = shownField(QStringLiteral("edProtocolo"), this);
    edChave = shownField(QStringLiteral("edChave"), this);
    edDigVerificador = shownField(QStringLiteral("edDigVerificador"), this, false);
    edDataHora = shownField(QStringLiteral("edDataHora"), this);
    edProto = shownField(QStringLiteral("edProto"), this, false);
    edStatusNF = shownField(QStringLiteral("edStatusNF"), this);
    edDtInicial = ui::named(new ui::UpperLineEdit(this), QStringLiteral("edDtInicial"));
    edDtFinal = ui::named(new ui::UpperLineEdit(this), QStringLiteral("edDtFinal"));
    edDirXML = ui::named(new ui::UpperLineEdit(this), QStringLiteral("edDirXML"));
    const auto at = [this, grid](const QString& caption, QWidget* field, int row, int col, int span = 1) {
        grid->addWidget(ui::labelledBox(caption, field, this), row, col, 1, span);
    };
    at(QStringLiteral("NUMERO NF"), edNumNF, 0, 0);
    at(QStringLiteral("PROTOCOLO"), edProtocolo, 0, 1);
    at(QStringLiteral("STATUS NF"), edStatusNF, 0, 2);
    at(QStringLiteral("CHAVE"), edChave, 1, 0, 2);
    at(QStringLiteral("DATA/HORA RECEBIMENTO"), edDataHora, 1, 2);
    at(QStringLiteral("DIGITO VERIFICADOR"), edDigVerificador, 2, 0, 3);
    at(QStringLiteral("CAMPO PROTOCOLO"), edProto, 3, 0, 3);
    at(QStringLiteral("DATA INICIAL"), edDtInicial, 4, 0);
    at(QStringLiteral("DATA FINAL"), edDtFinal, 4, 1);
    at(QStringLiteral("DIRETORIO XML"), edDirXML, 5, 0, 3);
    CheckBox1 = ui::named(new QCheckBox(QStringLiteral("APRESENTA MENSAGEM DE ATUALIZAÇÃO"), this), QStringLiteral("CheckBox1"));
    grid->addWidget(CheckBox1, 6, 0, 1, 3);
    // Any change of the number redraws edProto from shown_, not from the field's text.
    connect(edNumNF, &QLineEdit::textChanged, this, [this] { pCampoProto(); });
}

void TfrmCorProtoNFeDBF::buildButtons() {
    // The static_cast relies on buildFields having installed a QVBoxLayout.
    auto* column = static_cast<QVBoxLayout*>(layout());
    buttonArea_ = new QWidget(this);
    auto* buttons = new QVBoxLayout(buttonArea_);
    buttons->setContentsMargins(0, 0, 0, 0);
    btImpXML = ui::button(QStringLiteral("btImpXML"), QStringLiteral("IMPORTAR XML"), this);
    btGravar = ui::button(QStringLiteral("btGravar"), QStringLiteral("GRAVAR"), this);
    btFechar = ui::button(QStringLiteral("btFechar"), QStringLiteral("FECHAR"), this);
    btProtoVazios = ui::button(QStringLiteral("btProtoVazios"), QStringLiteral("VERIFICAR PROTOCOS VAZIOS"), this);
    btVerifNfDuplicada =
        ui::button(QStringLiteral("btVerifNfDuplicada"), QStringLiteral("VERIFICAR NOTAS FISCAIS DUPLICADAS"), this);
    ui::addButtonRow(buttons, {btImpXML, btGravar}, {btFechar});
    ui::addButtonRow(buttons, {btProtoVazios, btVerifNfDuplicada});
    pnlProcesso = ui::named(new QLabel(this), QStringLiteral("pnlProcesso"));
    pnlProcesso->setFont(ui::boldFont(20));
    pnlProcesso->setAlignment(Qt::AlignCenter);
    pnlProcesso->setFrameShape(QFrame::Panel);
    // The panel stays hidden until a scan reports progress.
    pnlProcesso->hide();
    column->addWidget(buttonArea_);
    column->addWidget(pnlProcesso);
    ui::Dialogs& dialogs = context_.dialogs;
    ui::connectGuarded(btImpXML, &QPushButton::clicked, this, dialogs, [this] { btImpXMLClick(); });
    ui::connectGuarded(btGravar, &QPushButton::clicked, this, dialogs, [this] { btGravarClick(); });
    ui::connectGuarded(btFechar, &QPushButton::clicked, this, dialogs, [this] { reject(); });
    ui::connectGuarded(btProtoVazios, &QPushButton::clicked, this, dialogs, [this] { btProtoVaziosClick(); });
    ui::connectGuarded(btVerifNfDuplicada, &QPushButton::clicked, this, dialogs, [this] { btVerifNfDuplicadaClick(); });
}

void TfrmCorProtoNFeDBF::pLeituraXML(const QString& Arquivo) {
    // An empty path reads nothing and changes nothing.
    if (Arquivo.isEmpty()) return;
    std::optional<NfeProtocol> read;
    try {
        read = readProtocolFile(Arquivo);
    } catch (const Error&) {
        context_.dialogs.information(kInvalidFile);
        return;
    }
    // A file without an NF-e, such as an event file, changes nothing.
    if (!read) return;
    // shown_ is set before the fields, so the textChanged handler on edNumNF already sees the new
    // protocol.
    shown_ = read;
    edChave->setText(read->accessKey);
    edDataHora->setText(read->receivedAt);
    edProtocolo->setText(read->protocolNumber);
    edDigVerificador->setText(read->digest);
    edStatusNF->setText(read->statusText());
    edNumNF->setText(read->number);
    pCampoProto();
}

void TfrmCorProtoNFeDBF::pCampoProto() {
    edProto->setText(shown_ ? shown_->text() : QString());
}

void TfrmCorProtoNFeDBF::btGravarClick() {
    // Without an imported authorised protocol nothing is written.
    if (!shown_ || !shown_->authorised()) return;
    // No stored number is passed, so the row is found by the six-digit form of the protocol's
    // number.
    if (const auto problem = IssuedInvoices(context_.adConexao).writeProtocol(*shown_))
        context_.dialogs.information(*problem);
}

void TfrmCorProtoNFeDBF::btImpXMLClick() {
    if (const auto file = context_.dialogs.openFile(QStringLiteral("IMPORTAR XML"))) pLeituraXML(*file);
}

void TfrmCorProtoNFeDBF::btProtoVaziosClick() {
    // The request is copied from the fields before the scan, and the lambda captures it by value.
    const ScanRequest request{edDtInicial->text(), edDtFinal->text(), edDirXML->text(), CheckBox1->isChecked()};
    runScan([this, request] {
        WindowFeedback feedback(context_, [this](const QString& text) { showProgress(text); });
        return searchProtocols(context_.adConexao, request, feedback);
    });
}

void TfrmCorProtoNFeDBF::btVerifNfDuplicadaClick() {
    // The duplicate check never shows update messages.
    const ScanRequest request{edDtInicial->text(), edDtFinal->text(), edDirXML->text(), false};
    runScan([this, request] {
        WindowFeedback feedback(context_, [this](const QString& text) { showProgress(text); });
        return checkDuplicates(context_.adConexao, request, kDuplicatesLog, feedback);
    });
}

void TfrmCorProtoNFeDBF::runScan(const std::function<ScanOutcome()>& scan) {
    ScanOutcome outcome;
    {
        const ui::RunScope running(*this, {btImpXML, btGravar, btFechar, btProtoVazios, btVerifNfDuplicada});
        // Declared after the RunScope, so it runs first on leaving. It brings the buttons back
        // even when the scan throws.
        const auto hidePanel = qScopeGuard([this] {
            pnlProcesso->hide();
            buttonArea_->show();
        });
        outcome = scan();
    }
    // The closing message appears after the scope ends, with the buttons back; a refused scan has
    // already shown its own message.
    if (outcome.completed) context_.dialogs.information(outcome.closing);
}

void TfrmCorProtoNFeDBF::showProgress(const QString& text) {
    // The buttons are hidden while the panel shows the progress; pump is called after each update.
    buttonArea_->hide();
    pnlProcesso->setText(text);
    pnlProcesso->show();
    context_.pump();
}

}  // namespace kq::dbftools

/*
 * Drives the SPED adjustment dialog. FormCreate fills the complementary page from the settings and
 * proposes a default period. btGerarClick gathers the selection strip and the complementary fields
 * into a ContribRequest, runs SpedContribGeneration with a throttled progress callback, then lists
 * its errors and previews the written file. The complementary tab stays disabled except while it
 * is being edited, and saving it locks it again. The two copy buttons share copyOperation, which
 * writes a corrected copy of a chosen file to kSpedCopyTarget.
 */
#include "taxpayroll/fConvSpeed.h"

#include "base/Error.h"
#include "base/PathMap.h"
#include "settings/ProgramPaths.h"
#include "taxpayroll/SpedComplement.h"
#include "taxpayroll/SpedContribGeneration.h"
#include "taxpayroll/SpedCopy.h"
#include "taxpayroll/SpedPeriod.h"
#include "taxpayroll/SpedPreview.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"
#include "ui/MaskedDateEdit.h"
#include "ui/RunScope.h"
#include "ui/ToolContext.h"
#include "ui/WindowFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace kq::taxpayroll {

namespace {

// Index of the complementary-data tab in pcPaginas; it matches the order of addTab in
// buildWidgets, where the generation page is 0 and this page is 1.
constexpr int kComplementPage = 1;
// Minimum gap between progress updates; the callback drops calls that arrive sooner, so a fast
// generation does not spend its time repainting.
constexpr int kRepaintMs = 100;

// An empty optional from date() means the typed text is not a valid date, such as day 32. The
// Error names the field by its caption and quotes the raw text.
QDate typedDate(const ui::MaskedDateEdit* field, const QString& caption) {
    const auto date = field->date();
    if (!date) throw Error(QStringLiteral("%1: data inválida \"%2\"").arg(caption, field->dateText()));
    return *date;
}

// Shows a message of the logic in a message box, where a line break stands for its carriage return.
QString boxText(QString text) { return text.replace(QLatin1Char('\r'), QLatin1Char('\n')); }

}  // namespace

// Widgets must exist before the connections are made. FormCreate runs after the connections
// because it calls btCarregaComplementoClick directly and sets the date fields.
TfrmConvSpeed::TfrmConvSpeed(kq::ui::ToolContext& context, QWidget* parent) : QDialog(parent), context_(context) {
    buildWidgets();
    auto& d = context_.dialogs;
    ui::connectGuarded(btGerar, &QPushButton::clicked, this, d, [this] { btGerarClick(); });
    ui::connectGuarded(btDadosComp, &QPushButton::clicked, this, d, [this] { btDadosCompClick(); });
    ui::connectGuarded(btCarregaComplemento, &QPushButton::clicked, this, d, [this] { btCarregaComplementoClick(); });
    ui::connectGuarded(btGravaDComplemento, &QPushButton::clicked, this, d, [this] { btGravaDComplementoClick(); });
    ui::connectGuarded(btZeraBaseCalc, &QPushButton::clicked, this, d, [this] { btZeraBaseCalcClick(); });
    ui::connectGuarded(btEliminaC195, &QPushButton::clicked, this, d, [this] { btEliminaC195Click(); });
    ui::connectGuarded(btClose, &QPushButton::clicked, this, d, [this] { reject(); });
    FormCreate();
    ui::centreOnScreen(*this);
}

TfrmConvSpeed::~TfrmConvSpeed() = default;

// Initial state: the generation page is shown with the complement tab locked, the complementary
// fields are loaded from the settings, and the period is set to defaultSpedPeriod for today.
void TfrmConvSpeed::FormCreate() {
    showGenerationPage();
    btCarregaComplementoClick();
    const SpedPeriod period = defaultSpedPeriod(QDate::currentDate());
    DtRefIni->setDate(period.start);
    DtRefFim->setDate(period.end);
}

void TfrmConvSpeed::showGenerationPage() {
    pcPaginas->setCurrentIndex(0);
    pcPaginas->setTabEnabled(kComplementPage, false);
}

// Folder of the program's executable; it is both the start folder for the file choosers and the
// folder where the generated file is written.
QString TfrmConvSpeed::programFolder() const { return QFileInfo(settings::programFilePath()).absolutePath(); }

// Checks run in order: start date, end date, then file name. The first bad entry throws before any
// file chooser opens. The source file is asked for last; a cancelled chooser leaves sourcePath
// empty, and the request is still run.
void TfrmConvSpeed::btGerarClick() {
    showGenerationPage();
    memoError->clear();
    ContribRequest request;
    request.periodStart = typedDate(DtRefIni, QStringLiteral("Ano Referência"));
    request.periodEnd = typedDate(DtRefFim, QStringLiteral("A"));
    const QString name = edtFile->text().trimmed();
    if (name.isEmpty()) throw Error(QStringLiteral("Informe o nome do arquivo a gerar."));
    // A bare name such as the default SpedContrib.txt is resolved against the program folder.
    // pCarregaMemo later rebuilds the same path from name.
    request.outputPath = QDir(programFolder()).filePath(name);
    request.layoutLabel = cbVersao->currentText();
    // Index 1 of cbTipoArq is "Substituto"; index 0, "Original", is not rectifying.
    request.rectifying = cbTipoArq->currentIndex() == 1;
    request.complement = typedComplement();
    request.today = QDate::currentDate();
    request.sourcePath = context_.dialogs.openFile(QStringLiteral("Arquivo SPED ICMS/IPI"), programFolder()).value_or(QString());

    // Held until the method returns or throws. It is given the controls that must not be used
    // while the generation runs, btGerar included.
    const ui::RunScope running(*this, {btGerar, btDadosComp, btZeraBaseCalc, btEliminaC195, btClose, cbConcomitante});
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    // The callback captures by reference, so it is only valid during run() below. Example: done
    // 3500 of total 7000 gives step(50, 100). A total of 0 is clamped to 1, so the division is
    // never by zero.
    request.progress = [&](qint64 done, qint64 total) {
        if (sinceRepaint.elapsed() < kRepaintMs) return;
        progress_.step(int(done * 100 / qMax<qint64>(total, 1)), 100);
        context_.pump();
        sinceRepaint.restart();
    };
    progress_.start(100);
    // request is moved into the generator and must not be used after this line.
    const ContribOutcome outcome = SpedContribGeneration(std::move(request)).run();
    progress_.hide();
    // Each message gets its own box, all shown before the error list is filled.
    for (const QString& message : outcome.messages) context_.dialogs.warning(message);
    memoError->setPlainText(outcome.errors.join(QLatin1Char('\n')));
    // Nothing was written: the errors stay listed, but no preview or final message appears.
    if (!outcome.written) return;
    pCarregaMemo(QDir(programFolder()).filePath(name));
    // The final message is a warning whenever the validator reported any error, even though the
    // file was written.
    if (outcome.errors.isEmpty())
        context_.dialogs.information(outcome.finalMessage);
    else
        context_.dialogs.warning(outcome.finalMessage);
}

// Shows spedPreview's text for the written file in the fixed-width memo.
void TfrmConvSpeed::pCarregaMemo(const QString& path) { memoTXT->setPlainText(spedPreview(path)); }

// Unlocks and opens the complement tab, then reloads its fields from the settings, which discards
// any unsaved typing.
void TfrmConvSpeed::btDadosCompClick() {
    pcPaginas->setTabEnabled(kComplementPage, true);
    pcPaginas->setCurrentIndex(kComplementPage);
    btCarregaComplementoClick();
}

void TfrmConvSpeed::btCarregaComplementoClick() { showComplement(SpedComplement::load(context_.settings)); }

// Saves what is typed, then showGenerationPage locks the tab again.
void TfrmConvSpeed::btGravaDComplementoClick() {
    typedComplement().save(context_.settings);
    showGenerationPage();
}

// Shared body of the two copy buttons. copy receives the chosen source and the local form of
// kSpedCopyTarget. Cancelling the chooser shows kMissingSource and copies nothing. boxText turns
// the done message's carriage returns into line breaks for the box.
template <typename Copy>
void TfrmConvSpeed::copyOperation(Copy copy) {
    const auto source = context_.dialogs.openFile(QStringLiteral("Arquivo SPED ICMS/IPI"), programFolder());
    if (!source) {
        context_.dialogs.warning(kMissingSource);
        return;
    }
    copy(*source, paths::toLocal(kSpedCopyTarget));
    context_.dialogs.information(boxText(spedCopyDoneMessage(kSpedCopyTarget)));
}

void TfrmConvSpeed::btZeraBaseCalcClick() { copyOperation(&zeroIcmsBase); }

void TfrmConvSpeed::btEliminaC195Click() {
    copyOperation([](const QString& source, const QString& target) { dropC195(source, target); });
}

// Combo boxes are stored by index, so the item order in buildComplementPage is what the stored
// numbers mean. The accountant is brace-initialised in the order of Accountant's members, which
// showComplement's values array mirrors.
SpedComplement TfrmConvSpeed::typedComplement() const {
    SpedComplement data;
    data.suframa = edSuframa->text();
    data.previousReceipt = edRecAnterior->text();
    data.specialSituation = cbSituacao->currentIndex();
    data.taxIncidence = cbIncidTrib->currentIndex();
    data.creditAppropriation = cbIND_APRO_CRED->currentIndex();
    data.contributionType = cbCodTipoCTA->currentIndex();
    data.accountant = {edContNome->text(),  edContCPF->text(),    edContCRT->text(),     edCOntCNPJ->text(),
                       edContCEP->text(),   edContEndereco->text(), edContNumero->text(), edContCompl->text(),
                       edContBairro->text(), edContFone->text(),   edContEmail->text(),  edContCodMun->text()};
    data.bookkeeping = cbIndEscri->currentIndex();
    data.account = edCtaC175->text();
    return data;
}

// Inverse of typedComplement. fields and values are parallel arrays: entry i of values goes into
// edit i of fields, so both lists must keep the same order.
void TfrmConvSpeed::showComplement(const SpedComplement& data) {
    edSuframa->setText(data.suframa);
    edRecAnterior->setText(data.previousReceipt);
    cbSituacao->setCurrentIndex(data.specialSituation);
    cbIncidTrib->setCurrentIndex(data.taxIncidence);
    cbIND_APRO_CRED->setCurrentIndex(data.creditAppropriation);
    cbCodTipoCTA->setCurrentIndex(data.contributionType);
    const SpedComplement::Accountant& a = data.accountant;
    QLineEdit* fields[] = {edContNome, edContCPF,    edContCRT,   edCOntCNPJ,   edContCEP,   edContEndereco,
                           edContNumero, edContCompl, edContBairro, edContFone, edContEmail, edContCodMun};
    const QString values[] = {a.name,   a.cpf,        a.crc,      a.cnpj,  a.cep,   a.address,
                              a.number, a.complement, a.district, a.phone, a.email, a.cityCode};
    for (int i = 0; i < int(std::size(fields)); ++i) fields[i]->setText(values[i]);
    cbIndEscri->setCurrentIndex(data.bookkeeping);
    edCtaC175->setText(data.account);
}

}  // namespace kq::taxpayroll

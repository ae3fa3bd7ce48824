/*
 * Turns the fields of the fiscal windows into event entries, chooses the folders for events and
 * their PDFs, and sends events. Every entry starts from entryOf, which sets the kind, the
 * environment from the component's web-service settings and the current time, and the builders
 * then add the sequence, key, author CNPJ and text. runEventSend sends an entry through the
 * component's client and keeps it in the folder that eventFolderOf picks.
 */
#include "fiscal/EventWindowRun.h"

#include "base/PathMap.h"
#include "dfe/DfeComponent.h"
#include "dfe/EventText.h"

#include <QDateTime>
#include <QDir>

namespace kq::fiscal {

namespace {

dfe::EventEntry entryOf(dfe::EventKind kind, const dfe::DfeComponent& component) {
    dfe::EventEntry entry;
    entry.kind = kind;
    entry.environment = component.Configuracoes().WebServices.Ambiente;
    entry.when = QDateTime::currentDateTime();
    return entry;
}

}  // namespace

dfe::EventEntry correctionLetterEntry(const CorrectionLetterFields& fields, const dfe::DfeComponent& component) {
    dfe::EventEntry entry = entryOf(dfe::EventKind::CorrectionLetter, component);
    // The second argument is the field caption passed to wholeNumber along with the typed text.
    // The lot number is then copied from the same value.
    entry.sequence = dfe::wholeNumber(fields.sequence, QStringLiteral("ID"));
    entry.lot = entry.sequence;
    entry.key = fields.key;
    entry.text = fields.text;
    entry.authorCnpj = fields.issuerCnpj;
    return entry;
}

dfe::EventEntry typedDisagreementEntry(const DisagreementFields& fields, const dfe::DfeComponent& component) {
    dfe::EventEntry entry = entryOf(dfe::EventKind::ServiceDisagreement, component);
    // The CT-e disagreement fills no lot, so the entry's default lot is kept.
    entry.sequence = dfe::wholeNumber(fields.sequence, QStringLiteral("SEQ. EVENTO"));
    entry.key = fields.key;
    entry.authorCnpj = fields.takerCnpj;
    entry.text = fields.observation;
    return entry;
}

dfe::EventEntry fileDisagreementEntry(const QString& key, const QString& issuerCnpj, const QString& observation,
                                      const dfe::DfeComponent& component) {
    dfe::EventEntry entry = entryOf(dfe::EventKind::ServiceDisagreement, component);
    // An event built from a CT-e file always goes as sequence 1, whatever was sent before.
    entry.sequence = 1;
    entry.key = key;
    entry.authorCnpj = issuerCnpj;
    entry.text = observation;
    return entry;
}

QString eventFolderOf(const dfe::DfeComponent& component, const QString& programFolder) {
    const dfe::DfeArquivos& files = component.Configuracoes().Arquivos;
    // The first folder that is not blank wins, trimmed and passed through paths::toLocal. For
    // example, a blank PathEvento with a PathSalvar set gives PathSalvar.
    for (const QString& folder : {files.PathEvento, files.PathSalvar})
        if (!folder.trimmed().isEmpty()) return paths::toLocal(folder.trimmed());
    return QDir(paths::toLocal(programFolder)).filePath(QStringLiteral("Eventos"));
}

QString eventPdfFolder(const QString& programFolder) {
    return QDir(paths::toLocal(programFolder)).filePath(QStringLiteral("PDF"));
}

dfe::EventSubmission runEventSend(dfe::DfeComponent& component, const dfe::EventEntry& entry) {
    return dfe::sendEvent(component.client(), entry, eventFolderOf(component));
}

QString firstEventStatus(const dfe::EventSubmission& submission) {
    // The status is empty when the answer carries no result.
    return submission.answer.result ? submission.answer.result->cStat : QString();
}

}  // namespace kq::fiscal

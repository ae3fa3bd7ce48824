/*
 * Takes a checked event entry to a signed message, checks it against local schemas, posts it and
 * stores the registered result. prepareEvent runs checkedEventEntry, then signEvent, which fills
 * the author CNPJ from the certificate and signs, then validateEvent. sendEvent posts the prepared
 * message to the service of the key's state, parses the answer and, when the event is registered
 * and a folder is given, keepEventRecord writes the event and its result as one proc record under
 * a name that never overwrites an earlier file.
 */
#include "dfe/EventSend.h"

#include "base/Error.h"
#include "dfe/SchemaValidator.h"
#include "dfe/SignEnveloped.h"
#include "dfe/WsXml.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace kq::dfe {

namespace {

// Describes the stored record: its root, namespace and version, and the name of the signed element
// to copy out of the wire message.
struct RecordShape {
    const char* root;
    const char* ns;
    const char* version;
    const char* eventElement;
};

RecordShape recordShape(DocKind doc) {
    switch (doc) {
    case DocKind::CTe: return {"procEventoCTe", "http://www.portalfiscal.inf.br/cte", "4.00", "eventoCTe"};
    case DocKind::MDFe: return {"procEventoMDFe", "http://www.portalfiscal.inf.br/mdfe", "3.00", "eventoMDFe"};
    // NF-e and NFC-e both fall through to the NF-e record shape below.
    case DocKind::NFe:
    case DocKind::NFCe: break;
    }
    return {"procEventoNFe", "http://www.portalfiscal.inf.br/nfe", "1.00", "evento"};
}

// The schema's complaints, one line each in the alert format.
QStringList schemaErrors(const QByteArray& xml, const WsSettings& settings, const QString& schemaFile) {
    // A new validator is made for each schema file; every complaint becomes one formatted line.
    QStringList lines;
    for (const SchemaError& error : SchemaValidator(settings.schemaFolder, schemaFile).validate(xml))
        lines << formatSchemaError(settings.alertFormat, error, schemaFile);
    return lines;
}

}  // namespace

// Runs checkedEventEntry itself, so a caller passing an unchecked entry is still checked before
// anything is built.
SignedEvent signEvent(const EventEntry& entry, const Certificate& certificate) {
    SignedEvent event;
    event.entry = checkedEventEntry(entry);
    // Only an empty author is replaced; a given CNPJ wins over the certificate's.
    if (event.entry.authorCnpj.isEmpty()) event.entry.authorCnpj = certificate.facts().cnpj;
    if (event.entry.authorCnpj.isEmpty())
        throw Error(QStringLiteral("O CNPJ do autor do evento não foi informado e o certificado não traz CNPJ."));
    event.id = eventId(event.entry);
    // The id and the message's Id attribute both come from eventId on the same entry, so the id
    // handed to the signer matches the Id in infEvento.
    event.message = signEnveloped(eventMessage(event.entry), event.id, certificate);
    return event;
}

void validateEvent(const SignedEvent& event, const WsSettings& settings, const WsLog& log) {
    // Wraps the optional log so the function works when no logger is set.
    const auto say = [&](const QString& line) {
        if (log) log(line);
    };
    // With validation turned off, the function returns without writing any log line.
    if (!settings.validateSchema) return;
    // A missing folder logs a line and lets the event go on unvalidated instead of throwing.
    if (settings.schemaFolder.trimmed().isEmpty() || !QFileInfo(settings.schemaFolder).isDir()) {
        say(QStringLiteral("Pasta de schemas \"%1\" não encontrada: o evento segue sem validação local.")
                .arg(settings.schemaFolder));
        return;
    }
    const EventStandard& standard = eventStandard(event.entry.kind);
    QStringList errors = schemaErrors(event.message, settings, standard.wireSchema);
    // Only kinds with a detailSchema get the second check; the correction letter's detail is
    // covered by the wire schema.
    if (!standard.detailSchema.isEmpty()) {
        const xml::DocPtr doc = xml::parse(event.message, QStringLiteral("O evento"));
        xmlNode* detail = xml::findElement(xmlDocGetRootElement(doc.get()), "detEvento");
        // The detail is the first element inside detEvento; when detEvento or that child is
        // absent, the second check is skipped without error.
        xmlNode* content = detail ? xmlFirstElementChild(detail) : nullptr;
        if (content) errors << schemaErrors(xml::elementText(content), settings, standard.detailSchema);
    }
    // All errors from both schemas are gathered first, so one exception lists them together.
    if (errors.isEmpty()) return;
    say(QStringLiteral("Schema do evento: %1 erro(s)").arg(errors.size()));
    throw Error(QStringLiteral("O evento não confere com o schema %1 e não foi enviado:\n%2")
                    .arg(standard.wireSchema, errors.join(QLatin1Char('\n'))));
}

SignedEvent prepareEvent(WsClient& client, const EventEntry& entry) {
    // The entry is checked before the certificate is opened: a wrong key is told first.
    SignedEvent event = signEvent(checkedEventEntry(entry), client.certificate());
    validateEvent(event, client.settings(), [&client](const QString& line) { client.log(line); });
    return event;
}

EventSubmission sendEvent(WsClient& client, const EventEntry& entry, const QString& eventFolder) {
    EventSubmission s;
    s.event = prepareEvent(client, entry);
    const EventStandard& standard = eventStandard(s.event.entry.kind);
    // The posting state comes from the key's first two digits, the issuer's state, not from the
    // client's own settings.
    const QString state = client.endpoints().stateOfCode(eventOrgao(s.event.entry));
    client.log(QStringLiteral("Enviando evento %1 da %2 %3, sequência %4")
                   .arg(standard.type, standard.documentLabel, s.event.entry.key)
                   .arg(s.event.entry.sequence));
    s.call = client.call(services::event(standard.doc), s.event.message, QString(), state);
    s.answer = parseEventAnswer(s.call.answer);
    client.log(eventAnswerLines(s.answer).join(QStringLiteral("; ")));
    // A missing result, an unregistered event or a blank folder all leave keptFile empty;
    // keepEventRecord can throw here after the authority has already answered.
    if (s.answer.result && s.answer.result->registered() && !eventFolder.trimmed().isEmpty()) {
        s.keptFile = keepEventRecord(s.event, *s.answer.result, eventFolder);
        client.log(QStringLiteral("Evento guardado em %1").arg(s.keptFile));
    }
    return s;
}

QByteArray eventRecord(const SignedEvent& event, const EventResult& result) {
    const RecordShape shape = recordShape(eventStandard(event.entry.kind).doc);
    const xml::DocPtr doc = xml::parse(event.message, QStringLiteral("O evento assinado"));
    // For NF-e this picks evento out of envEvento, dropping the lot wrapper; for CT-e and MDF-e it
    // finds the root element itself.
    xmlNode* signedEvent = xml::findElement(xmlDocGetRootElement(doc.get()), shape.eventElement);
    // The signed event is copied as text and the result element appended as given, so neither is
    // re-serialised.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + QByteArray(shape.root) + " xmlns=\"" + shape.ns +
           "\" versao=\"" + shape.version + "\">" + xml::elementText(signedEvent) + result.element + "</" +
           shape.root + ">";
}

QString keepEventRecord(const SignedEvent& event, const EventResult& result, const QString& folder) {
    QDir dir(folder);
    // mkpath of "." creates the folder and any missing parents, and succeeds when it already
    // exists.
    if (!dir.mkpath(QStringLiteral(".")))
        throw Error(QStringLiteral("Não foi possível criar a pasta de eventos %1.").arg(folder));
    const EventStandard& standard = eventStandard(event.entry.kind);
    // Example: sequence 3 of a correction letter gives key + "-110110-03-procEventoNFe"; a
    // sequence of 100 or more keeps all its digits.
    const QString stem = QStringLiteral("%1-%2-%3-%4")
                             .arg(event.entry.key, standard.type)
                             .arg(event.entry.sequence, 2, 10, QLatin1Char('0'))
                             .arg(QString::fromLatin1(recordShape(standard.doc).root));
    QString path = dir.filePath(stem + QStringLiteral(".xml"));
    // Tries "-2", "-3" and so on until a name is free, so an existing record is never replaced.
    for (int n = 2; QFileInfo::exists(path); ++n) path = dir.filePath(QStringLiteral("%1-%2.xml").arg(stem).arg(n));
    // QSaveFile writes to a temporary file and renames on commit, so a failed write leaves no
    // partial file at the path.
    QSaveFile file(path);
    const QByteArray bytes = eventRecord(event, result);
    // A short write counts as failure, as does a failed open or commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("Não foi possível gravar o evento em %1: %2").arg(path, file.errorString()));
    return path;
}

}  // namespace kq::dfe

/*
 * Turns an EventEntry into the unsigned XML message of one of three fiscal events: correction
 * letter, service disagreement or manifest closing. eventStandard holds the fixed facts of each
 * kind, such as type code, sequence limit, Id digits and schemas, and every builder here reads it.
 * checkedEventEntry must run first: it trims and checks key, sequence, CNPJ, the lot and, for two
 * kinds, the text, and fills a missing time. eventMessage then dispatches by kind to a builder
 * that joins the shared infEvento head with that kind's envelope and detail.
 */
#include "dfe/EventBuilder.h"

#include "base/Error.h"
#include "dfe/EventText.h"

#include <cstdlib>

namespace kq::dfe {

namespace {

// Only the value is escaped (&, <, >, ") and encoded as UTF-8; the name goes in raw, so callers
// pass literal element names only.
QByteArray el(const char* name, const QString& value) {
    return "<" + QByteArray(name) + ">" + value.toHtmlEscaped().toUtf8() + "</" + QByteArray(name) + ">";
}

// Returns true for an empty string, so callers that need a non-empty value must test emptiness
// themselves, as checkedEventEntry does.
bool digitsOnly(const QString& text) {
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// Opens infEvento and writes the elements every kind shares, in this fixed order, but leaves
// infEvento open: each caller appends its own verEvento or detEvento and then closes it.
QByteArray infEventoHead(const EventEntry& e, const char* keyElement) {
    const EventStandard& s = eventStandard(e.kind);
    return "<infEvento Id=\"" + eventId(e).toUtf8() + "\">" + el("cOrgao", QString::number(eventOrgao(e))) +
           el("tpAmb", QString::number(static_cast<int>(e.environment))) + el("CNPJ", e.authorCnpj) +
           el(keyElement, e.key) + el("dhEvento", eventDateTime(e.when)) + el("tpEvento", s.type) +
           el("nSeqEvento", QString::number(e.sequence));
}

QByteArray correctionLetter(const EventEntry& e) {
    const EventStandard& s = eventStandard(e.kind);
    // Only the NF-e message carries the envEvento wrapper and idLote; the signed evento sits
    // inside it, which is why the stored record later extracts evento alone.
    return "<envEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\">" + el("idLote", QString::number(e.lot)) +
           "<evento versao=\"1.00\">" + infEventoHead(e, "chNFe") + el("verEvento", QStringLiteral("1.00")) +
           "<detEvento versao=\"1.00\">" + el("descEvento", s.description) + el("xCorrecao", e.text) +
           el("xCondUso", correctionLetterConditions()) + "</detEvento></infEvento></evento></envEvento>";
}

QByteArray serviceDisagreement(const EventEntry& e) {
    const EventStandard& s = eventStandard(e.kind);
    // indDesacordoOper is always written as 1, and the observation goes in xObs.
    return "<eventoCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">" + infEventoHead(e, "chCTe") +
           "<detEvento versaoEvento=\"4.00\"><evPrestDesacordo>" + el("descEvento", s.description) +
           el("indDesacordoOper", QStringLiteral("1")) + el("xObs", e.text) +
           "</evPrestDesacordo></detEvento></infEvento></eventoCTe>";
}

QByteArray manifestClosing(const EventEntry& e) {
    const EventStandard& s = eventStandard(e.kind);
    const ManifestClosingFacts& c = e.closing;
    QByteArray detail = el("descEvento", s.description) + el("nProt", c.protocol) +
                        el("dtEnc", c.date.toString(QStringLiteral("yyyy-MM-dd"))) +
                        el("cUF", QString::number(c.stateCode)) + el("cMun", c.cityCode);
    // The element is left out entirely when the closing is not by a third party, rather than
    // written as 0.
    if (c.byThirdParty) detail += el("indEncPorTerceiro", QStringLiteral("1"));
    return "<eventoMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\">" + infEventoHead(e, "chMDFe") +
           "<detEvento versaoEvento=\"3.00\"><evEncMDFe>" + detail + "</evEncMDFe></detEvento></infEvento></eventoMDFe>";
}

}  // namespace

// Function-local statics are built once on first call and returned by reference, so callers may
// hold the reference for the program's lifetime. The numbers are the maximum sequence and the Id's
// sequence digits: 20 and 2, 999 and 3, 99 and 2.
const EventStandard& eventStandard(EventKind kind) {
    static const EventStandard correction{DocKind::NFe, QStringLiteral("110110"), QStringLiteral("NF-e"),
                                          QStringLiteral("Carta de Correção"), 20, 2,
                                          QStringLiteral("envCCe_v1.00.xsd"), QString()};
    static const EventStandard disagreement{DocKind::CTe, QStringLiteral("610110"), QStringLiteral("CT-e"),
                                            QStringLiteral("Prestação do Serviço em Desacordo"), 999, 3,
                                            QStringLiteral("eventoCTe_v4.00.xsd"),
                                            QStringLiteral("evPrestDesacordo_v4.00.xsd")};
    static const EventStandard closing{DocKind::MDFe, QStringLiteral("110112"), QStringLiteral("MDF-e"),
                                       QStringLiteral("Encerramento"), 99, 2, QStringLiteral("eventoMDFe_v3.00.xsd"),
                                       QStringLiteral("evEncMDFe_v3.00.xsd")};
    switch (kind) {
    case EventKind::CorrectionLetter: return correction;
    case EventKind::ServiceDisagreement: return disagreement;
    case EventKind::ManifestClosing: return closing;
    }
    // Reached only for a value outside the enum; it falls back to the correction letter's facts.
    return correction;
}

QString correctionLetterConditions() {
    return QStringLiteral(
        "A Carta de Correção é disciplinada pelo § 1º-A do art. 7º do Convênio S/N, de 15 de dezembro de 1970 e pode "
        "ser utilizada para regularização de erro ocorrido na emissão de documento fiscal, desde que o erro não esteja "
        "relacionado com: I - as variáveis que determinam o valor do imposto tais como: base de cálculo, alíquota, "
        "diferença de preço, quantidade, valor da operação ou da prestação; II - a correção de dados cadastrais que "
        "implique mudança do remetente ou do destinatário; III - a data de emissão ou de saída.");
}

// Takes the entry by value and returns the adjusted copy, so running it twice gives the same
// result.
EventEntry checkedEventEntry(EventEntry entry) {
    const EventStandard& s = eventStandard(entry.kind);
    // Trimming comes before the checks, so a key pasted with surrounding blanks still passes as 44
    // digits.
    entry.key = entry.key.trimmed();
    entry.authorCnpj = entry.authorCnpj.trimmed();
    checkAccessKey(entry.key, s.documentLabel);
    checkEventSequence(entry.sequence, s.maxSequence);
    // An empty CNPJ is allowed here because signEvent fills it from the certificate afterwards.
    if (!entry.authorCnpj.isEmpty() && (entry.authorCnpj.size() != 14 || !digitsOnly(entry.authorCnpj)))
        throw Error(QStringLiteral("O CNPJ do autor do evento deve ter 14 dígitos (informado: \"%1\").").arg(entry.authorCnpj));
    // The lot is checked only for the correction letter, the one kind whose message writes idLote;
    // manifest-closing entries get no text check at all.
    if (entry.kind == EventKind::CorrectionLetter) {
        entry.text = normaliseEventText(entry.text, 15, 1000, QStringLiteral("O texto da correção"));
        if (entry.lot < 0 || entry.lot > 999999999999999LL)
            throw Error(QStringLiteral("O número do lote deve ter de 1 a 15 dígitos (informado: %1).").arg(entry.lot));
    } else if (entry.kind == EventKind::ServiceDisagreement) {
        entry.text = normaliseEventText(entry.text, 15, 255, QStringLiteral("A observação do tomador"));
    }
    // A null or invalid time is replaced by the current local time, so dhEvento is never empty.
    if (!entry.when.isValid()) entry.when = QDateTime::currentDateTime();
    return entry;
}

// Example: type 110110, a 44-digit key and sequence 1 padded to 2 digits give "ID110110" + key +
// "01", 54 characters; a CT-e event pads to 3 digits, giving 55.
QString eventId(const EventEntry& entry) {
    const EventStandard& s = eventStandard(entry.kind);
    return QStringLiteral("ID") + s.type + entry.key +
           QStringLiteral("%1").arg(entry.sequence, s.idSequenceDigits, 10, QLatin1Char('0'));
}

// Reads the first two characters of the key; a key starting with 31 yields 31. It relies on the
// key having been checked, since toInt returns 0 for non-digits.
int eventOrgao(const EventEntry& entry) { return entry.key.left(2).toInt(); }

QString eventDateTime(const QDateTime& when) {
    // Re-expressing the time at its own offset keeps the wall-clock fields of that offset, so
    // toString prints local time rather than UTC.
    const QDateTime local = when.toOffsetFromUtc(when.offsetFromUtc());
    const int offset = local.offsetFromUtc();
    // Example: an offset of -10800 seconds gives 180 minutes, written "-03:00"; +19800 gives 330
    // minutes, written "+05:30".
    const int minutes = std::abs(offset) / 60;
    return local.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")) + (offset < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QByteArray eventMessage(const EventEntry& entry) {
    switch (entry.kind) {
    case EventKind::CorrectionLetter: return correctionLetter(entry);
    case EventKind::ServiceDisagreement: return serviceDisagreement(entry);
    case EventKind::ManifestClosing: return manifestClosing(entry);
    }
    // An enum value outside the three cases yields an empty message.
    return {};
}

}  // namespace kq::dfe

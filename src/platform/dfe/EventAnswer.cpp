/*
 * Turns an event reply into an EventAnswer. An NF-e reply is a lot, retEnvEvento: its own cStat is
 * the lot status, and its first retEvento holds the event result. CT-e and MDF-e replies are a
 * single event, so the event's status also serves as the lot status. resultOf() reads the
 * infEvento fields, and eventAnswerLines() formats the answer for display.
 */
#include "dfe/EventAnswer.h"

#include "base/Error.h"
#include "dfe/WsXml.h"

namespace kq::dfe {

namespace {

QString localName(xmlNode* node) { return QString::fromUtf8(reinterpret_cast<const char*>(node->name)); }

// The key is the first non-empty of chNFe, chCTe and chMDFe. element keeps the whole container's
// text for the record.
EventResult resultOf(xmlNode* container) {
    xmlNode* inf = xml::findElement(container->children, "infEvento");
    EventResult r;
    r.cStat = xml::childText(inf, "cStat");
    r.xMotivo = xml::childText(inf, "xMotivo");
    for (const char* key : {"chNFe", "chCTe", "chMDFe"})
        if (r.key.isEmpty()) r.key = xml::childText(inf, key);
    r.tpEvento = xml::childText(inf, "tpEvento");
    r.nSeqEvento = xml::childText(inf, "nSeqEvento");
    r.nProt = xml::childText(inf, "nProt");
    r.dhRegEvento = xml::childText(inf, "dhRegEvento");
    r.element = xml::elementText(container);
    return r;
}

}  // namespace

EventAnswer parseEventAnswer(const QByteArray& answer) {
    const xml::DocPtr doc = xml::parse(answer, QStringLiteral("A resposta do evento"));
    xmlNode* root = xmlDocGetRootElement(doc.get());
    // libxml2 keeps the name without its namespace prefix, so prefixed replies still match.
    const QString name = localName(root);
    EventAnswer a;
    if (name == QLatin1String("retEnvEvento")) {
        a.lotStatus = xml::childText(root, "cStat");
        a.lotReason = xml::childText(root, "xMotivo");
        // Only the first retEvento is read. Without one, result stays empty, and
        // eventAnswerLines() then reports the lot as rejected.
        if (xmlNode* first = xml::findElement(root->children, "retEvento")) a.result = resultOf(first);
    } else if (name == QLatin1String("retEventoCTe") || name == QLatin1String("retEventoMDFe")) {
        a.result = resultOf(root);
        a.lotStatus = a.result->cStat;
        a.lotReason = a.result->xMotivo;
    } else {
        throw Error(QStringLiteral("A resposta da SEFAZ é um %1, não a resposta de um evento.").arg(name));
    }
    // Checked after both branches, so a CT-e or MDF-e reply whose infEvento has no cStat also
    // fails here.
    if (a.lotStatus.isEmpty()) throw Error(QStringLiteral("A resposta do evento não tem cStat."));
    return a;
}

QStringList eventAnswerLines(const EventAnswer& answer) {
    QStringList lines{QStringLiteral("Lote: %1 - %2").arg(answer.lotStatus, answer.lotReason)};
    // Only the lot line and the rejection notice are shown when no event result exists.
    if (!answer.result) {
        lines << QStringLiteral("Nenhum evento processado: o lote foi rejeitado.");
        return lines;
    }
    const EventResult& r = *answer.result;
    lines << QStringLiteral("cStat: ") + r.cStat << QStringLiteral("xMotivo: ") + r.xMotivo
          << QStringLiteral("nProt: ") + r.nProt << QStringLiteral("dhRegEvento: ") + r.dhRegEvento;
    return lines;
}

}  // namespace kq::dfe

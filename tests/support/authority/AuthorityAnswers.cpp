/*
 * Builds the XML bodies the test authority returns: service status, NF-e, CT-e and MDF-e event
 * results, and the MDF-e synchronous reception result. Each answer is assembled as UTF-8 bytes
 * from el() elements with escaped text. It carries the fixed application version kVerAplic and
 * takes its message text from reason(). Event and authorisation answers draw a fresh protocol
 * number from one process-wide counter, so those answers each get a distinct protocol and Id.
 */
#include "AuthorityAnswers.h"

#include <QAtomicInteger>
#include <QDateTime>

namespace kq::test::authority {

namespace {

constexpr const char* kVerAplic = "KQ-TESTE-1.00";

// The value text is HTML-escaped so that &, < and > in test data cannot break the XML; the element
// name goes in raw.
QByteArray el(const char* name, const QString& value) {
    return "<" + QByteArray(name) + ">" + value.toHtmlEscaped().toUtf8() + "</" + QByteArray(name) + ">";
}

QString nextProtocol() {
    // A function-local static with an atomic increment: numbers rise by one per call and stay
    // distinct even when called from several threads.
    static QAtomicInteger<qint64> counter(135260000000001);
    return QString::number(counter.fetchAndAddOrdered(1));
}

// Builds the infEvento shared by the three event answers. The protocol number appears in the Id
// attribute after "ID" and, for registered events, as nProt. A rejected event gets only its
// status, key and registration time, with no event type, sequence or protocol.
QByteArray infEvento(const EventFacts& f, int cStat, const char* keyElement, bool withProtocol) {
    const QString protocol = nextProtocol();
    QByteArray x = "<infEvento Id=\"ID" + protocol.toUtf8() + "\">" + el("tpAmb", f.tpAmb) + el("verAplic", kVerAplic) +
                   el("cOrgao", f.cOrgao) + el("cStat", QString::number(cStat)) + el("xMotivo", reason(cStat));
    // An empty key leaves the key element out rather than writing an empty one.
    if (!f.key.isEmpty()) x += el(keyElement, f.key);
    if (withProtocol) {
        x += el("tpEvento", f.tpEvento) + el("xEvento", QStringLiteral("Registrado")) + el("nSeqEvento", f.nSeqEvento) +
             el("dhRegEvento", nowText()) + el("nProt", protocol);
    } else {
        x += el("dhRegEvento", nowText());
    }
    return x + "</infEvento>";
}

// 135 and 136 are the two codes that reason() words as registered events; only they get the
// protocol block in infEvento.
bool registered(int cStat) { return cStat == 135 || cStat == 136; }

}  // namespace

QString nowText() {
    // Takes UTC minus three hours and labels it -03:00, so the text does not depend on the
    // machine's time zone.
    const QDateTime now = QDateTime::currentDateTimeUtc().addSecs(-3 * 3600);
    return now.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")) + QStringLiteral("-03:00");
}

QString reason(int cStat) {
    switch (cStat) {
    case 100: return QStringLiteral("Autorizado o uso do MDF-e");
    case 104: return QStringLiteral("Arquivo processado");
    case 107: return QStringLiteral("Servico em Operacao");
    case 128: return QStringLiteral("Lote de Evento Processado");
    case 135: return QStringLiteral("Evento registrado e vinculado a NF-e");
    case 136: return QStringLiteral("Evento registrado, mas nao vinculado a NF-e");
    case 215: return QStringLiteral("Rejeicao: Falha no schema XML");
    case 225: return QStringLiteral("Rejeicao: Falha no Schema XML do lote de NFe");
    case 297: return QStringLiteral("Rejeicao: Assinatura difere do calculado");
    case 573: return QStringLiteral("Rejeicao: Duplicidade de Evento");
    case 594: return QStringLiteral("Rejeicao: O numero de sequencia do evento informado e maior que o permitido");
    case 656: return QStringLiteral("Rejeicao: Consumo Indevido");
    // A code without its own text still gets a rejection message naming the number; for example,
    // 999 gives "Rejeicao: motivo 999".
    default: return QStringLiteral("Rejeicao: motivo %1").arg(cStat);
    }
}

QByteArray statusAnswer(const QString& root, const QString& ns, const QString& version, const QString& tpAmb,
                        const QString& cUF) {
    return "<" + root.toUtf8() + " xmlns=\"" + ns.toUtf8() + "\" versao=\"" + version.toUtf8() + "\">" +
           el("tpAmb", tpAmb) + el("verAplic", kVerAplic) + el("cStat", QStringLiteral("107")) +
           el("xMotivo", reason(107)) + el("cUF", cUF) + el("dhRecbto", nowText()) + el("tMed", QStringLiteral("1")) +
           "</" + root.toUtf8() + ">";
}

// The lot itself always reads 128; the event's own outcome `cStat` goes inside retEvento.
QByteArray nfeEventAnswer(const EventFacts& f, int cStat) {
    return "<retEnvEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\">" + el("idLote", f.idLote) +
           el("tpAmb", f.tpAmb) + el("verAplic", kVerAplic) + el("cOrgao", f.cOrgao) + el("cStat", QStringLiteral("128")) +
           el("xMotivo", reason(128)) + "<retEvento versao=\"1.00\">" + infEvento(f, cStat, "chNFe", registered(cStat)) +
           "</retEvento></retEnvEvento>";
}

QByteArray nfeLotRejection(const EventFacts& f, int cStat) {
    // Empty idLote and cOrgao are filled with 0 and 91, so these elements are never empty.
    return "<retEnvEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\">" +
           el("idLote", f.idLote.isEmpty() ? QStringLiteral("0") : f.idLote) + el("tpAmb", f.tpAmb) +
           el("verAplic", kVerAplic) + el("cOrgao", f.cOrgao.isEmpty() ? QStringLiteral("91") : f.cOrgao) +
           el("cStat", QString::number(cStat)) + el("xMotivo", reason(cStat)) + "</retEnvEvento>";
}

QByteArray cteEventAnswer(const EventFacts& f, int cStat) {
    return "<retEventoCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">" +
           infEvento(f, cStat, "chCTe", registered(cStat)) + "</retEventoCTe>";
}

QByteArray mdfeEventAnswer(const EventFacts& f, int cStat) {
    return "<retEventoMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\">" +
           infEvento(f, cStat, "chMDFe", registered(cStat)) + "</retEventoMDFe>";
}

QByteArray mdfeSyncAnswer(const QString& tpAmb, const QString& cUF, const QString& key, const QString& digVal,
                          int cStat) {
    QByteArray x = "<retMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\">" + el("tpAmb", tpAmb) +
                   el("cUF", cUF) + el("verAplic", kVerAplic);
    // Any code other than 100 returns the rejection alone, with no protMDFe; for example, 297
    // gives cStat 297 and its reason.
    if (cStat != 100) return x + el("cStat", QString::number(cStat)) + el("xMotivo", reason(cStat)) + "</retMDFe>";
    const QString protocol = nextProtocol();
    // When authorised, the outer status is 104 and the protocol block carries 100, the key, the
    // given digest value and a new protocol number, which is also used in its Id after "MDFe".
    x += el("cStat", QStringLiteral("104")) + el("xMotivo", reason(104)) + "<protMDFe versao=\"3.00\"><infProt Id=\"MDFe" +
         protocol.toUtf8() + "\">" + el("tpAmb", tpAmb) + el("verAplic", kVerAplic) + el("chMDFe", key) +
         el("dhRecbto", nowText()) + el("nProt", protocol) + el("digVal", digVal) + el("cStat", QStringLiteral("100")) +
         el("xMotivo", reason(100)) + "</infProt></protMDFe>";
    return x + "</retMDFe>";
}

}  // namespace kq::test::authority

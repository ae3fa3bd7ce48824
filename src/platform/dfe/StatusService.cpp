/*
 * Builds the status query for each document kind, sends it through WsClient and reads the
 * authority's status answer into a StatusResult and display lines. queryStatus ties the steps
 * together: statusRequest and statusSchemaFile build the request, WsClient::call with
 * services::status performs the exchange, and parseStatusAnswer reads the extracted answer
 * element.
 */
#include "dfe/StatusService.h"

#include "base/Error.h"
#include "dfe/WsXml.h"

namespace kq::dfe {

namespace {

// Three cases: an empty or blank value yields the fixed text "30/12/1899", a valid ISO date-time
// is shown as dd/MM/yyyy hh:mm:ss, and anything else is returned untouched.
QString formatted(const QString& isoDateTime) {
    if (isoDateTime.trimmed().isEmpty()) return QStringLiteral("30/12/1899");
    const QDateTime value = QDateTime::fromString(isoDateTime.trimmed(), Qt::ISODate);
    return value.isValid() ? value.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : isoDateTime;
}

}  // namespace

QByteArray statusRequest(DocKind doc, Environment env, int stateCode) {
    // tpAmb carries the integer value of the Environment enumerator as it is.
    const QByteArray tpAmb = "<tpAmb>" + QByteArray::number(static_cast<int>(env)) + "</tpAmb>";
    const QByteArray cUF = "<cUF>" + QByteArray::number(stateCode) + "</cUF>";
    switch (doc) {
    case DocKind::NFe:
    case DocKind::NFCe:
        return "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">" + tpAmb + cUF +
               "<xServ>STATUS</xServ></consStatServ>";
    case DocKind::CTe:
        return "<consStatServCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">" + tpAmb + cUF +
               "<xServ>STATUS</xServ></consStatServCTe>";
    case DocKind::MDFe:
        // The state goes in the SOAP header.
        return "<consStatServMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\">" + tpAmb +
               "<xServ>STATUS</xServ></consStatServMDFe>";
    }
    return {};
}

QString statusSchemaFile(DocKind doc) {
    switch (doc) {
    case DocKind::NFe:
    case DocKind::NFCe: return QStringLiteral("consStatServ_v4.00.xsd");
    case DocKind::CTe: return QStringLiteral("consStatServCTe_v4.00.xsd");
    case DocKind::MDFe: return QStringLiteral("consStatServMDFe_v3.00.xsd");
    }
    return {};
}

StatusResult parseStatusAnswer(const QByteArray& answer) {
    const xml::DocPtr doc = xml::parse(answer, QStringLiteral("A resposta do status"));
    xmlNode* root = xmlDocGetRootElement(doc.get());
    // The prefix test accepts each root the status services name: retConsStatServ,
    // retConsStatServCte, retConsStatServCTe and retConsStatServMDFe. Any other root is reported
    // by its name.
    if (!QString::fromUtf8(reinterpret_cast<const char*>(root->name)).startsWith(QLatin1String("retConsStatServ")))
        throw Error(QStringLiteral("A resposta do autorizador é um %1, não uma resposta de status.")
                        .arg(QString::fromUtf8(reinterpret_cast<const char*>(root->name))));
    StatusResult r;
    r.tpAmb = xml::childText(root, "tpAmb");
    r.verAplic = xml::childText(root, "verAplic");
    r.cStat = xml::childText(root, "cStat");
    r.xMotivo = xml::childText(root, "xMotivo");
    r.cUF = xml::childText(root, "cUF");
    r.dhRecbto = xml::childText(root, "dhRecbto");
    r.tMed = xml::childText(root, "tMed");
    r.dhRetorno = xml::childText(root, "dhRetorno");
    r.xObs = xml::childText(root, "xObs");
    // Only cStat is required. Other fields that read empty stay empty, and statusLines shows them
    // with no value.
    if (r.cStat.isEmpty()) throw Error(QStringLiteral("A resposta do status não tem cStat."));
    return r;
}

QStringList statusLines(const StatusResult& r) {
    return {QString(),
            QStringLiteral("Status Serviço"),
            QStringLiteral("tpAmb: ") + r.tpAmb,
            QStringLiteral("verAplic: ") + r.verAplic,
            QStringLiteral("cStat: ") + r.cStat,
            QStringLiteral("xMotivo: ") + r.xMotivo,
            QStringLiteral("cUF: ") + r.cUF,
            QStringLiteral("dhRecbto: ") + formatted(r.dhRecbto),
            QStringLiteral("tMed: ") + r.tMed,
            QStringLiteral("dhRetorno: ") + formatted(r.dhRetorno),
            QStringLiteral("xObs: ") + r.xObs};
}

StatusQuery queryStatus(WsClient& client, DocKind doc) {
    const WsSettings& s = client.settings();
    // The cUF code comes from the endpoint table for the settings' state. call gets no state
    // argument, so it uses that same state to choose the authority and fill the MDF-e header.
    const QByteArray request = statusRequest(doc, s.environment, client.endpoints().stateCode(s.state));
    StatusQuery query;
    query.call = client.call(services::status(doc), request, statusSchemaFile(doc));
    // parseStatusAnswer can throw after a successful exchange; the raw exchange then stays
    // reachable through the client's lastExchange.
    query.result = parseStatusAnswer(query.call.answer);
    return query;
}

}  // namespace kq::dfe

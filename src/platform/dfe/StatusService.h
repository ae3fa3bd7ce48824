#pragma once

#include "dfe/WsClient.h"

#include <QStringList>

namespace kq::dfe {

// The authority's answer to the status query (retConsStatServ of NF-e, CT-e and MDF-e).
struct StatusResult {
    QString tpAmb;
    QString verAplic;
    QString cStat;      // 107: in operation; 108, 109: paralysed
    QString xMotivo;
    QString cUF;
    QString dhRecbto;
    QString tMed;
    QString dhRetorno;
    QString xObs;
    bool inOperation() const { return cStat == QLatin1String("107"); }
};

struct StatusQuery {
    StatusResult result;
    WsCall call;
};

// consStatServ (NF-e/NFC-e 4.00), consStatServCTe (4.00) or consStatServMDFe (3.00).
QByteArray statusRequest(DocKind doc, Environment env, int stateCode);
// The schema file of that request.
QString statusSchemaFile(DocKind doc);
// Reads the answer element; throws kq::Error when it is not a status answer.
StatusResult parseStatusAnswer(const QByteArray& answer);
// The lines the windows add to MemoDados: an empty line, "Status Serviço", then "tpAmb: ..." to
// "xObs: ...", dates as dd/mm/yyyy hh:nn:ss.
QStringList statusLines(const StatusResult& result);

// Asks the status of the web services of the settings' state and environment.
StatusQuery queryStatus(WsClient& client, DocKind doc);

}  // namespace kq::dfe

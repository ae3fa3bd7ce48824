#pragma once

#include "dfe/WsTypes.h"

#include <QString>
#include <QStringList>

namespace kq::dfe {

// How one web service is spoken to: the SOAP shape its WSDL declares and the answer it returns.
struct WsService {
    DocKind doc = DocKind::NFe;
    QString name;            // the service's name in the endpoint table: "NFeStatusServico4"
    QString dataElement;     // "nfeDadosMsg"
    QString headerElement;   // "mdfeCabecMsg", or empty for no SOAP header
    QString dataVersion;     // versaoDados of the header
    bool gzipBody = false;   // the message goes GZip-compressed in Base64 (synchronous MDF-e reception)
    QStringList answerNames; // the answer's root element
};

// The services of NF-e/NFC-e 4.00, MDF-e 3.00 and CT-e 4.00 the toolbox calls.
namespace services {
WsService status(DocKind doc);
WsService event(DocKind doc);
WsService mdfeSyncReception();
}  // namespace services

}  // namespace kq::dfe

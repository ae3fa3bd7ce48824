/*
 * Describes how the status, event and synchronous MDF-e reception services are addressed for each
 * document kind. Each entry gives the endpoint-table name, the SOAP wrapper elements, the optional
 * header and its version, whether the body is compressed, and the accepted answer names. Brace
 * lists follow WsService's field order: doc, name, dataElement, headerElement, dataVersion,
 * gzipBody, answerNames.
 */
#include "dfe/WsService.h"

namespace kq::dfe::services {

WsService status(DocKind doc) {
    switch (doc) {
    case DocKind::NFe:
    case DocKind::NFCe:
        return {doc, QStringLiteral("NFeStatusServico4"), QStringLiteral("nfeDadosMsg"), {}, {}, false,
                {QStringLiteral("retConsStatServ")}};
    case DocKind::CTe:
        return {doc, QStringLiteral("CTeStatusServicoV4"), QStringLiteral("cteDadosMsg"), {}, {}, false,
                {QStringLiteral("retConsStatServCte"), QStringLiteral("retConsStatServCTe")}};
    case DocKind::MDFe:
        return {doc, QStringLiteral("MDFeStatusServico"), QStringLiteral("mdfeDadosMsg"),
                QStringLiteral("mdfeCabecMsg"), QStringLiteral("3.00"), false,
                {QStringLiteral("retConsStatServMDFe")}};
    }
    // A kind outside the switch gets a default service with an empty name.
    return {};
}

WsService event(DocKind doc) {
    switch (doc) {
    case DocKind::NFe:
    case DocKind::NFCe:
        return {doc, QStringLiteral("NFeRecepcaoEvento4"), QStringLiteral("nfeDadosMsg"), {}, {}, false,
                {QStringLiteral("retEnvEvento")}};
    case DocKind::CTe:
        return {doc, QStringLiteral("CTeRecepcaoEventoV4"), QStringLiteral("cteDadosMsg"), {}, {}, false,
                {QStringLiteral("retEventoCTe")}};
    case DocKind::MDFe:
        return {doc, QStringLiteral("MDFeRecepcaoEvento"), QStringLiteral("mdfeDadosMsg"),
                QStringLiteral("mdfeCabecMsg"), QStringLiteral("3.00"), false, {QStringLiteral("retEventoMDFe")}};
    }
    return {};
}

WsService mdfeSyncReception() {
    return {DocKind::MDFe, QStringLiteral("MDFeRecepcaoSinc"), QStringLiteral("mdfeDadosMsg"), {}, {}, true,
            {QStringLiteral("retMDFe")}};
}

}  // namespace kq::dfe::services

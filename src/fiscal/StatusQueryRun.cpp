/*
 * Runs the web-service status query for whichever document a component serves. statusDocKind picks
 * the document kind. runStatusQuery builds the request for the configured environment and state,
 * sends it through the component's client and turns the answer into display lines.
 */
#include "fiscal/StatusQueryRun.h"

#include "dfe/DfeComponent.h"
#include "dfe/StatusService.h"
#include "dfe/WsClient.h"

#include <QDir>
#include <QFileInfo>

namespace kq::fiscal {

dfe::DocKind statusDocKind(const dfe::DfeComponent& component) {
    switch (component.model()) {
    case dfe::DfeModel::MDFe: return dfe::DocKind::MDFe;
    case dfe::DfeModel::CTe: return dfe::DocKind::CTe;
    case dfe::DfeModel::NFe: break;
    }
    // The NF-e model covers two documents: ModeloDF 65 selects the NFC-e, and any other value
    // selects the NF-e.
    return component.Configuracoes().Geral.ModeloDF == 65 ? dfe::DocKind::NFCe : dfe::DocKind::NFe;
}

StatusQueryAnswer runStatusQuery(dfe::DfeComponent& component, const std::function<void(const QString&)>& log) {
    const dfe::DocKind doc = statusDocKind(component);
    dfe::WsClient& client = component.client();
    const dfe::WsSettings& s = client.settings();
    QString schemaFile = dfe::statusSchemaFile(doc);
    if (s.validateSchema && !QFileInfo(s.schemaFolder).isDir()) {
        // When the folder is missing, an empty schema file name goes to call. The log callback is
        // optional, and an empty one is skipped.
        schemaFile.clear();
        if (log)
            log(QStringLiteral("Pasta de schemas não encontrada (%1): a consulta foi enviada sem a validação "
                               "pelo schema.")
                    .arg(QDir::toNativeSeparators(s.schemaFolder)));
    }
    const QByteArray request = dfe::statusRequest(doc, s.environment, client.endpoints().stateCode(s.state));
    const dfe::WsCall call = client.call(dfe::services::status(doc), request, schemaFile);
    const dfe::StatusResult result = dfe::parseStatusAnswer(call.answer);
    // The answer element, the complete exchange response and the parsed lines fill the three
    // fields in declaration order.
    return {call.answer, call.exchange.response, dfe::statusLines(result)};
}

}  // namespace kq::fiscal

#include "fiscal/StatusQueryRun.h"

#include "dfe/DfeComponent.h"
#include "dfe/StatusService.h"

namespace kq::fiscal {

dfe::DocKind statusDocKind(const dfe::DfeComponent& component) {
    switch (component.model()) {
    case dfe::DfeModel::MDFe: return dfe::DocKind::MDFe;
    case dfe::DfeModel::CTe: return dfe::DocKind::CTe;
    case dfe::DfeModel::NFe: break;
    }
    return component.Configuracoes().Geral.ModeloDF == 65 ? dfe::DocKind::NFCe : dfe::DocKind::NFe;
}

StatusQueryAnswer runStatusQuery(dfe::DfeComponent& component) {
    const dfe::DocKind doc = statusDocKind(component);
    const dfe::StatusQuery query = dfe::queryStatus(component.client(), doc);
    return {query.call.answer, query.call.exchange.response, dfe::statusLines(query.result)};
}

}  // namespace kq::fiscal

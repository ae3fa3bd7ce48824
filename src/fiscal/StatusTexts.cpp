/*
 * Maps each web-service status to the progress window's line. The sending, receiving, query and
 * cancellation texts name "CTe" or "NFe" according to the text set, and the other texts are the
 * same for both sets.
 */
#include "fiscal/StatusTexts.h"

namespace kq::fiscal {

std::optional<QString> statusText(dfe::WsStatus status, StatusTextSet set) {
    using dfe::WsStatus;
    // Any set other than CTe names the NF-e.
    const QString doc = set == StatusTextSet::CTe ? QStringLiteral("CTe") : QStringLiteral("NFe");
    switch (status) {
    case WsStatus::Idle: return std::nullopt;
    case WsStatus::ServiceStatus: return QStringLiteral("Verificando Status do servico...");
    case WsStatus::Sending: return QStringLiteral("Enviando dados da %1...").arg(doc);
    case WsStatus::Receiving: return QStringLiteral("Recebendo dados da %1...").arg(doc);
    case WsStatus::Query: return QStringLiteral("Consultando %1...").arg(doc);
    case WsStatus::Cancellation: return QStringLiteral("Enviando cancelamento de %1...").arg(doc);
    case WsStatus::Disablement: return QStringLiteral("Enviando pedido de Inutilização...");
    case WsStatus::ReceiptQuery: return QStringLiteral("Consultando Recibo de Lote...");
    case WsStatus::RegistryQuery: return QStringLiteral("Consultando Cadastro...");
    case WsStatus::Email: return QStringLiteral("Enviando Email...");
    case WsStatus::CorrectionLetter: return QStringLiteral("Enviando Carta de Correção...");
    case WsStatus::Event: return QStringLiteral("Enviando Evento...");
    }
    // Reached only for a value outside the listed enumerators, which then gets no text, as Idle
    // does.
    return std::nullopt;
}

}  // namespace kq::fiscal

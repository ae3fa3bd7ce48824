/*
 * Holds the fixed texts of the return-invoice window and generator. These are the messages shown
 * to the user, the prefix put before engine errors and the folder placed in the connection field
 * whenever the fields are cleared.
 */
#pragma once

#include <QString>

// What the return-invoice generator tells the user.
namespace kq::returninvoice {

inline const QString kConnectionFailed = QStringLiteral("ERRO AO CONECTAR NO BANCO DE DADOS");
inline const QString kRequiredData = QStringLiteral("INFORME DADOS OBRIGATORIOS");
// Shown after generation when ARQ_ENT1 has no items for the invoice, as distinct from
// kInvoiceNotFound for the ARQ_ENT header lookup.
inline const QString kItemsNotFound = QStringLiteral("NOTA NÃO NÃO ENCONTRADA");
inline const QString kInvoiceNotFound = QStringLiteral("NOTA NÃO ENCONTRADA");
inline const QString kSupplierNotCustomer = QStringLiteral("FORNECEDOR NÃO CADASTRADO COMO CLIENTE");
inline const QString kPaymentNotFound = QStringLiteral("Forma de Pagamento não Cadastrada");
inline const QString kGenerated = QStringLiteral("NOTA GERADA COM SUCESSO");
inline const QString kErrorPrefix = QStringLiteral("Erro: ");
// Written into edDadosConex by spLimpaLancClick, which the constructor also runs.
inline const QString kDefaultFolder = QStringLiteral("C:\\KQ\\ESTOQUE");

}  // namespace kq::returninvoice

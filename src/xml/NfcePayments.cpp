/*
 * Maps the payment method codes read from a document to the header's payment type number and to a
 * description for each payment row.
 */
#include "xml/NfcePayments.h"

namespace kq::xml {

int paymentType(const std::vector<PaymentRow>& payments) {
    QString type;
    for (const auto& row : payments) {
        // Codes 1 and 2, 3, 5, 14 and 15 overwrite whatever came before, so the last of them wins.
        // Codes 4 and 10 to 13 set 0 unless 1 is set, and 90 and 99 apply only while neither 0 nor
        // 1 is set. For example, codes 99, 2, 1 in that order give 0.
        switch (row[PaymentField::COD].toInt()) {
        case 1: type = QStringLiteral("0"); break;
        case 2: case 3: case 5: case 14: case 15: type = QStringLiteral("1"); break;
        case 4: case 10: case 11: case 12: case 13:
            if (type != u"1") type = QStringLiteral("0");
            break;
        case 90:
            if (type != u"1" && type != u"0") type = QStringLiteral("4");
            break;
        case 99:
            if (type != u"1" && type != u"0") type = QStringLiteral("2");
            break;
        default: break;
        }
    }
    // When no code set a type: 4 if there are no payments at all, 2 if every code fell to the
    // default case.
    if (type.isEmpty()) return payments.empty() ? 4 : 2;
    return type.toInt();
}

// Any code not listed, such as 6 or 99, is described as OUTROS.
QString paymentDescription(int code) {
    switch (code) {
    case 1: return QStringLiteral("DINHEIRO");
    case 2: return QStringLiteral("CHEQUE");
    case 3: return QStringLiteral("CATAO DE CREDITO");
    case 4: return QStringLiteral("CARTÃO DE DEBITO");
    case 5: return QStringLiteral("CREDITO LOJA");
    case 10: return QStringLiteral("VALE ALIMENTAÇÃO");
    case 11: return QStringLiteral("VALE REFEIÇÃO");
    case 12: return QStringLiteral("VALE PRESENTE");
    case 13: return QStringLiteral("VALE COMBUSTIVEL");
    case 14: return QStringLiteral("DUPLICATA MERCANTIL");
    case 15: return QStringLiteral("BOLETO BANCARIO");
    case 16: return QStringLiteral("DEPOSITO BANCARIO");
    case 17: return QStringLiteral("PAGAMENTO INSTANTANEO (PIX)");
    case 18: return QStringLiteral("TRANSFERENCIA BANCARIA");
    case 19: return QStringLiteral("PROGRAMA DE FIDELIDADE");
    case 20: return QStringLiteral("PIX ESTATICO");
    case 21: return QStringLiteral("CREDITO EM LOJA");
    case 22: return QStringLiteral("PAGAMENTO ELETRONICO");
    case 90: return QStringLiteral("SEM PAGAMENTO");
    default: return QStringLiteral("OUTROS");
    }
}

}  // namespace kq::xml

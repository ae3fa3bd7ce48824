#pragma once

#include "xml/WorkTables.h"

#include <QString>
#include <vector>

// The payment facts the NFC-e database keeps for an imported document.
namespace kq::xml {

// The document's payment type (`TP_PGTO`) from its payment rows, taken in order: cash (1) makes it 0;
// cheque, credit card, store credit, trade bill, bank slip (2, 3, 5, 14, 15) make it 1; debit card and
// vouchers (4, 10-13) make it 0 unless it is 1; "no payment" (90) makes it 4 and "others" (99) 2, unless
// it is 1 or 0. A document whose rows set nothing is 4 when it has no payment row and 2 otherwise.
int paymentType(const std::vector<PaymentRow>& payments);

// `DESC_FORMA` of a payment-means code ("01" -> "DINHEIRO"); the codes added to the layout later
// (16-22) take their published names; any other code "OUTROS".
QString paymentDescription(int code);

}  // namespace kq::xml

#pragma once

#include <QString>

namespace kq::sql {
class Connection;
}

namespace kq::returninvoice {

// The entry invoice typed by number, with its supplier found among the customers.
struct EntryLookup {
    QString failure;  // the message to show; empty when found
    QString number;   // as typed
    QString cgc;      // the invoice's CGC1
    QString supplierCode;
    QString supplierName;
    bool found() const { return failure.isEmpty(); }
};

// Exactly one ARQ_ENT row must carry the number; its CGC1 is looked for inside the customers' CGC.
EntryLookup lookUpEntryInvoice(sql::Connection& connection, const QString& typedNumber);

// A payment type of tipago.dbf.
struct PaymentLookup {
    QString code;  // the typed code as two digits ("1" -> "01")
    bool found = false;
    QString name;
    QString kind;  // "V" (cash) when TIPA is exactly "V", else "P"
};

// Throws kq::Error when the code is not a whole number.
PaymentLookup lookUpPayment(sql::Connection& connection, const QString& typedCode);

}  // namespace kq::returninvoice

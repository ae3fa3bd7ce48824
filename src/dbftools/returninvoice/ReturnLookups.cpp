/*
 * Runs the two lookups the return-invoice window performs when the user leaves a field: the entry
 * invoice with its supplier, and the payment type.
 */
#include "dbftools/returninvoice/ReturnLookups.h"

#include "base/Error.h"
#include "dbftools/returninvoice/ReturnTexts.h"
#include "sql/Query.h"

namespace kq::returninvoice {

EntryLookup lookUpEntryInvoice(sql::Connection& connection, const QString& typedNumber) {
    EntryLookup lookup;
    lookup.number = typedNumber;
    sql::Query invoice(connection, QStringLiteral("SELECT NR_NF, CGC1 FROM ARQ_ENT WHERE NR_NF = :NR_NF"));
    invoice.bindText(QStringLiteral("NR_NF"), typedNumber);
    invoice.open();
    // Zero rows or several rows both count as not found; the typed number is still returned in
    // lookup.number.
    if (invoice.rowCount() != 1) {
        lookup.failure = kInvoiceNotFound;
        return lookup;
    }
    lookup.cgc = invoice.text(QStringLiteral("CGC1"));
    // The LIKE pattern with % on both sides finds any customer whose CGC contains CGC1; only the
    // first matching row is read.
    sql::Query customer(connection, QStringLiteral("SELECT CODIGO, COMERC FROM ARQCLIC WHERE CGC LIKE :CGC"));
    customer.bindText(QStringLiteral("CGC"), u'%' + lookup.cgc + u'%');
    customer.open();
    if (customer.eof()) {
        lookup.failure = kSupplierNotCustomer;
        return lookup;
    }
    lookup.supplierCode = customer.text(QStringLiteral("CODIGO"));
    lookup.supplierName = customer.text(QStringLiteral("COMERC"));
    return lookup;
}

PaymentLookup lookUpPayment(sql::Connection& connection, const QString& typedCode) {
    bool ok = false;
    // Accepts surrounding spaces, so " 7 " gives 7 and then "07"; anything that is not a whole
    // number throws.
    const int number = typedCode.trimmed().toInt(&ok);
    if (!ok)
        throw Error(QStringLiteral("\"%1\" não é um número inteiro válido").arg(typedCode.trimmed()));
    PaymentLookup lookup;
    // Pads to two digits; 123 keeps all three digits.
    lookup.code = QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
    sql::Query payment(connection, QStringLiteral("SELECT CODPA, NOMPA, TIPA, NUMPA FROM tipago.dbf WHERE CODPA = :CODPA"));
    payment.bindText(QStringLiteral("CODPA"), lookup.code);
    payment.open();
    // A missing row or an empty CODPA leaves found false, but the padded code is still returned.
    if (payment.eof() || payment.text(QStringLiteral("CODPA")).isEmpty()) return lookup;
    lookup.found = true;
    lookup.name = payment.text(QStringLiteral("NOMPA"));
    lookup.kind = payment.text(QStringLiteral("TIPA")) == QStringLiteral("V") ? QStringLiteral("V") : QStringLiteral("P");
    return lookup;
}

}  // namespace kq::returninvoice

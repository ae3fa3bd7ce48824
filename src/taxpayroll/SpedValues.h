#pragma once

#include "base/Decimal.h"

#include <QDate>
#include <QString>

// The conversions of the source's texts into the values written to an EFD-Contribuições file. Each one that
// fails throws kq::Error naming the text, the field and its owner (" do documento 12"); the block being built
// then stops.
namespace kq::taxpayroll::spedvalue {

// Whose value is converted: a description and a name (" do documento " and "12"), joined only for the message
// of a conversion that fails. Both must outlive the conversion.
struct Owner {
    Owner(const QString& description) : description(description) {}
    Owner(const QString& description, const QString& name) : description(description), name(name) {}
    QString text() const { return description + name; }

    QStringView description;
    QStringView name;
};

int wholeNumber(const QString& text, const char* field, const Owner& owner);
Decimal decimalNumber(const QString& text, const char* field, const Owner& owner);
// 0 for an empty text.
Decimal decimalOrZero(const QString& text, const char* field, const Owner& owner);
// A municipality code as a whole number; empty for an empty text (the file has no "0" municipality).
QString cityCode(const QString& text, const char* field, const Owner& owner);
// Characters 1-2 day, 3-4 month, 5-8 year.
QDate documentDate(const QString& text, const char* field, const Owner& owner);

// Two decimals with a decimal comma.
QString money(const Decimal& value);

// Codes of the EFD-Contribuições tables for the source's whole numbers.
QString situationCode(int situation);            // 0-8 -> "00"-"08", else "00"
QString paymentCode(int payment, const QDate& periodEnd);  // 0 cash, 1 term, 2-4 other/without payment
QString freightCode(int freight);                // 0-4 and 9, else 0
QString itemTypeCode(int type);                  // 0-10 -> "00"-"10", 99, else "00"
bool isCancelledSituation(int situation);        // 02 to 05: cancelled, denied or voided

}  // namespace kq::taxpayroll::spedvalue

#pragma once

#include <QList>
#include <QString>

// How the HX system's values become the suite's: codes, tax numbers, remarks, units and addresses.
namespace kq::migration::hx {

// A person's code: the counter right-aligned with zeros in five characters; a longer number stays whole.
QString personCode(qint64 counter);
// The unit as read, "SV" (blanks around ignored) becoming "SC".
QString unit(const QString& unit);
// The tax number without "-", "." and "/".
QString taxNumber(const QString& number);
// The text without carriage returns, line feeds and single quotes.
QString fRetiraAspas(const QString& texto);
// "/e-mail/site" of the trimmed values, through fRetiraAspas.
QString remark(const QString& email, const QString& site);

// One row of the HX address table, its city already looked up (state and city empty when it has none).
struct AddressRow {
    QString street, number, complement, district, postcode, state, city;
    QString stateRegistration, phone, fax, mobile, contact;
};

// What a person's addresses give the suite's customer or supplier.
struct PersonAddress {
    QString street, number, complement, district, postcode, state, city;
    QString stateRegistration, phone, phone2, mobile, contact;
    QString delivery, deliveryDistrict, deliveryPostcode, deliveryState, deliveryCity;
};

// The first row is the address, the second the delivery address and the source of the registration, phones
// and contact the first left blank; further rows are ignored.
PersonAddress personAddress(const QList<AddressRow>& rows);

}  // namespace kq::migration::hx

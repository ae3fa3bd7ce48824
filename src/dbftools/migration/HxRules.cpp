/*
 * Text rules that turn HX values into the suite's values, plus personAddress. personAddress merges
 * a person's first two address rows into one PersonAddress: the first row gives the main address,
 * and the second gives the delivery fields and fills the main blanks. Every function works only on
 * its arguments and keeps no state.
 */
#include "dbftools/migration/HxRules.h"


namespace kq::migration::hx {

QString personCode(qint64 counter) {
    // 42 gives "00042"; 123456 stays "123456" because rightJustified does not truncate by default.
    return QString::number(counter).rightJustified(5, u'0');
}

QString unit(const QString& unit) {
    // Only the trimmed text is compared; any other unit comes back untouched, blanks included.
    return unit.trimmed() == u"SV" ? QStringLiteral("SC") : unit;
}

QString taxNumber(const QString& number) {
    QString digits = number;
    digits.remove(u'-').remove(u'.').remove(u'/');
    return digits;
}

QString fRetiraAspas(const QString& texto) {
    QString text = texto;
    text.remove(u'\r').remove(u'\n').remove(u'\'');
    return text;
}

QString remark(const QString& email, const QString& site) {
    // Email " A@B " and an empty site give "/A@B/"; the slashes stay even when both are empty.
    return fRetiraAspas(u'/' + email.trimmed() + u'/' + site.trimmed());
}

namespace {

// Fills each of the registration, phones and contact that is blank in `address` from `second`.
void fillBlanks(PersonAddress& address, const AddressRow& second) {
    const auto fill = [](QString& target, const QString& source) {
        // Blank means empty after trimming, so a target of only spaces is replaced too.
        if (target.trimmed().isEmpty()) target = source;
    };
    fill(address.stateRegistration, second.stateRegistration);
    fill(address.phone, second.phone);
    fill(address.phone2, second.fax);
    fill(address.mobile, second.mobile);
    fill(address.contact, second.contact);
}

}  // namespace

PersonAddress personAddress(const QList<AddressRow>& rows) {
    PersonAddress address;
    // No rows give a PersonAddress with every field empty.
    if (rows.isEmpty()) return address;
    const AddressRow& first = rows.first();
    address.street = first.street;
    address.number = first.number;
    // Only the main complement is cut to 10 characters; the delivery address uses the second row's
    // complement in full.
    address.complement = first.complement.left(10);
    address.district = first.district;
    address.postcode = first.postcode;
    address.state = first.state;
    address.city = first.city;
    address.stateRegistration = first.stateRegistration;
    address.phone = first.phone;
    address.phone2 = first.fax;
    address.mobile = first.mobile;
    address.contact = first.contact;
    if (rows.size() < 2) return address;
    const AddressRow& second = rows.at(1);
    // Street RUA X, number 12 and complement FUNDOS give "RUA X,12 - FUNDOS". The separators stay
    // even when the parts are empty.
    address.delivery = second.street + u',' + second.number + QStringLiteral(" - ") + second.complement;
    address.deliveryDistrict = second.district;
    address.deliveryPostcode = second.postcode;
    address.deliveryState = second.state;
    address.deliveryCity = second.city;
    fillBlanks(address, second);
    return address;
}

}  // namespace kq::migration::hx

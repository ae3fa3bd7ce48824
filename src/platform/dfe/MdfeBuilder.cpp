/*
 * Builds the unsigned XML of a road manifest (MDF-e) from an issuer and a trip entry whose numbers
 * are still typed text. buildMdfe first derives the access key, because ide copies its numeric
 * code and check digit from it, then joins ide, emit, the road modal, the unloading documents and
 * the totals. documents counts the keys it writes through an out pointer and totals prints that
 * count. Whole numbers and decimals are converted here and a bad one throws with the field's
 * caption; issue number and postal code fall back to 0 silently.
 */
#include "dfe/MdfeBuilder.h"

#include "base/Error.h"
#include "dfe/EventBuilder.h"
#include "dfe/EventText.h"

#include <QLocale>

namespace kq::dfe {

namespace {

// Escapes only the value; element names are literals.
QByteArray el(const char* name, const QString& value) {
    return "<" + QByteArray(name) + ">" + value.toHtmlEscaped().toUtf8() + "</" + QByteArray(name) + ">";
}

// Leaves the element out for an empty value; a value of blanks is still written.
QByteArray optionalEl(const char* name, const QString& value) {
    return value.isEmpty() ? QByteArray() : el(name, value);
}

// Content is inserted unescaped, as it is XML already built by el or group.
QByteArray group(const char* name, const QByteArray& content) {
    return "<" + QByteArray(name) + ">" + content + "</" + QByteArray(name) + ">";
}

QString caption(const char* text) { return QString::fromUtf8(text).trimmed(); }

// Parses and reprints, so " 0042 " becomes "42"; a non-number throws naming the trimmed caption.
QString whole(const QString& text, const char* fieldCaption) {
    return QString::number(wholeNumber(text, caption(fieldCaption)));
}

// Unlike whole, a failed parse quietly yields 0.
int wholeOrZero(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

QString decimal(const QString& text, const char* fieldCaption, int places) {
    bool ok = false;
    // Parsing uses the default QLocale, so with a comma-decimal locale "1.234,56" reads as
    // 1234.56; QString::number then writes "1234.56" with a dot and the fixed places.
    const double value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        throw Error(QStringLiteral("'%1' não é um número válido (%2).").arg(text, caption(fieldCaption)));
    return QString::number(value, 'f', places);
}

const char* const kSeal = "123";

// Wraps one nLacre in the given element, used for the transport unit, the cargo unit and the
// manifest totals.
QByteArray seals(const char* element) { return group(element, el("nLacre", QString::fromLatin1(kSeal))); }

QByteArray ide(const MdfeTripEntry& trip, const MdfeDocument& doc, Environment environment, const QDateTime& when,
               int number) {
    QByteArray route;
    // One infPercurso per state routeStates returns, in that order.
    for (const QString& state : routeStates(trip.route)) route += group("infPercurso", el("UFPer", state));
    return group("ide", el("cUF", QString::number(kMdfeStateCode)) +
                            el("tpAmb", QString::number(static_cast<int>(environment))) + el("tpEmit", QStringLiteral("2")) +
                            el("mod", QStringLiteral("58")) + el("serie", QString::number(kMdfeSeries)) +
                            el("nMDF", QString::number(number)) + el("cMDF", doc.key.mid(35, 8)) +
                            el("cDV", doc.key.right(1)) + el("modal", QStringLiteral("1")) +
                            el("dhEmi", eventDateTime(when)) + el("tpEmis", QStringLiteral("1")) +
                            el("procEmi", QStringLiteral("0")) + el("verProc", QStringLiteral("1.0")) +
                            el("UFIni", trip.startState) + el("UFFim", trip.endState) +
                            group("infMunCarrega", el("cMunCarrega", whole(trip.loadCityCode, "CID. CARGA")) +
                                                       el("xMunCarrega", trip.loadCityName)) +
                            route);
}

QByteArray emit(const MdfeIssuer& issuer) {
    // The postal code is read as a number and padded to 8 digits: "1234" gives "00001234"; a text
    // that does not parse becomes "00000000".
    const QString postalCode = QStringLiteral("%1").arg(wholeOrZero(issuer.postalCode), 8, 10, QLatin1Char('0'));
    const QByteArray address = el("xLgr", issuer.street) + el("nro", issuer.number) +
                               optionalEl("xCpl", issuer.complement) + el("xBairro", issuer.district) +
                               el("cMun", whole(issuer.cityCode, "Código da cidade")) + el("xMun", issuer.cityName) +
                               el("CEP", postalCode) + el("UF", issuer.state) + optionalEl("fone", issuer.phone);
    return group("emit", el("CNPJ", issuer.cnpj) + optionalEl("IE", issuer.stateRegistration) +
                             el("xNome", issuer.name) + optionalEl("xFant", issuer.tradeName) +
                             group("enderEmit", address));
}

// Positions 0 to 5 become "00" to "05"; -1 for nothing chosen, or any other value, becomes "00".
QString bodyTypeCode(int position) {
    return QStringLiteral("%1").arg(position >= 0 && position <= 5 ? position : 0, 2, 10, QLatin1Char('0'));
}

QByteArray roadModal(const MdfeTripEntry& trip) {
    const QByteArray tractor =
        el("placa", trip.plate) + el("tara", whole(trip.tare, "TARA VEICULO.:")) +
        el("capKG", whole(trip.capacityKg, "VEICULO (CAP. KG) .:")) +
        el("capM3", whole(trip.capacityM3, "VEICULO (CAP. M3) .:")) +
        group("condutor", el("xNome", trip.driverName) + el("CPF", trip.driverCpf)) + el("tpRod", QStringLiteral("06")) +
        el("tpCar", bodyTypeCode(trip.bodyType)) + optionalEl("UF", trip.vehicleState);
    // rodo declares the namespace itself so the same bytes stored in roadModal stand alone for
    // their own schema check.
    return "<rodo xmlns=\"http://www.portalfiscal.inf.br/mdfe\">" + group("infANTT", el("RNTRC", QStringLiteral("00000000"))) +
           group("veicTracao", tractor) + el("codAgPorto", QStringLiteral("0000000000000000")) + "</rodo>";
}

// The same transport unit, identified by the trip's plate, is repeated under every key.
QByteArray transportUnit(const MdfeTripEntry& trip) {
    const QByteArray cargoUnit = el("tpUnidCarga", QStringLiteral("4")) + el("idUnidCarga", QStringLiteral("AB45")) +
                                 seals("lacUnidCarga") + el("qtdRat", QStringLiteral("1.00"));
    return group("infUnidTransp", el("tpUnidTransp", QStringLiteral("1")) + el("idUnidTransp", trip.plate) +
                                      seals("lacUnidTransp") + group("infUnidCarga", cargoUnit) +
                                      el("qtdRat", QStringLiteral("1.00")));
}

// One infMunDescarga per city, holding one infNFe per key of that city; keyCount is incremented
// per key and must start at zero.
QByteArray documents(const MdfeTripEntry& trip, int* keyCount) {
    QByteArray cities;
    for (const MdfeCity& city : trip.keys.cities()) {
        QByteArray keys;
        for (const MdfeKeyRow& row : trip.keys.keysOf(city)) {
            keys += group("infNFe", el("chNFe", row.key) + transportUnit(trip));
            ++*keyCount;
        }
        cities += group("infMunDescarga", el("cMunDescarga", whole(city.cityCode, "COD. CIDADE.:")) +
                                              el("xMunDescarga", city.cityName) + keys);
    }
    return group("infDoc", cities);
}

// qNFe is the count documents produced, so documents must run before this; value gets 2 places and
// weight 4.
QByteArray totals(const MdfeTripEntry& trip, int keyCount) {
    return group("tot", el("qNFe", QString::number(keyCount)) + el("vCarga", decimal(trip.cargoValue, "VLR. TOTAL CARGA", 2)) +
                            el("cUnid", QStringLiteral("02")) + el("qCarga", decimal(trip.cargoWeight, "PESO TOTAL CARGA", 4))) +
           seals("lacres") +
           group("infAdic", el("infCpl", QStringLiteral("Empresa optante pelo Simples Nacional.; Caminhao VW.")));
}

}  // namespace

QString mdfeAccessKey(int stateCode, const QDate& issued, const QString& cnpj, int series, int number,
                      int emissionType, int numericCode) {
    // Parts pad to 2, 4, 14, 2, 3, 9, 1 and 8 characters, 43 in all: series 1 gives "001", number
    // 57 "000000057", numeric code 1 "00000001". The CNPJ is left-padded with zeros and, when
    // longer, keeps its last 14 characters; emissionType is not padded, so it must be one digit.
    const QString first43 = QStringLiteral("%1%2%3%4%5%6%7%8")
                                .arg(stateCode, 2, 10, QLatin1Char('0'))
                                .arg(issued.toString(QStringLiteral("yyMM")))
                                .arg(cnpj.rightJustified(14, QLatin1Char('0')).right(14))
                                .arg(QStringLiteral("58"))
                                .arg(series, 3, 10, QLatin1Char('0'))
                                .arg(number, 9, 10, QLatin1Char('0'))
                                .arg(emissionType)
                                .arg(numericCode, 8, 10, QLatin1Char('0'));
    // Appends the modulus-11 digit, giving the 44-character key.
    return first43 + QString::number(accessKeyCheckDigit(first43));
}

QString mdfeQrCodeText(const QString& key, Environment environment) {
    return QStringLiteral("https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode?chMDFe=%1&tpAmb=%2")
        .arg(key)
        .arg(static_cast<int>(environment));
}

MdfeDocument buildMdfe(const MdfeIssuer& issuer, const MdfeTripEntry& trip, Environment environment,
                       const QDateTime& when) {
    // A number that does not parse becomes 0, and that 0 goes into both the key and nMDF.
    const int number = wholeOrZero(trip.number);
    MdfeDocument doc;
    // The key must exist before ide is built, since ide reads cMDF and cDV from it; the year-month
    // comes from when, as does dhEmi.
    doc.key = mdfeAccessKey(kMdfeStateCode, when.date(), issuer.cnpj, kMdfeSeries, number, 1, kMdfeNumericCode);
    doc.id = QStringLiteral("MDFe") + doc.key;
    doc.roadModal = roadModal(trip);
    int keyCount = 0;
    // Built before the body so keyCount is final when totals writes it.
    const QByteArray unloading = documents(trip, &keyCount);
    const QByteArray body = ide(trip, doc, environment, when, number) + emit(issuer) +
                            "<infModal versaoModal=\"3.00\">" + doc.roadModal + "</infModal>" + unloading +
                            totals(trip, keyCount);
    // infMDFeSupl sits outside infMDFe, after its closing tag.
    doc.xml = "<MDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\"><infMDFe versao=\"3.00\" Id=\"" + doc.id.toUtf8() +
              "\">" + body + "</infMDFe>" + group("infMDFeSupl", el("qrCodMDFe", mdfeQrCodeText(doc.key, environment))) +
              "</MDFe>";
    return doc;
}

}  // namespace kq::dfe

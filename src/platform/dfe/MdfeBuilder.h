#pragma once

#include "dfe/MdfeTrip.h"
#include "dfe/WsTypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace kq::dfe {

// The issuer as the settings' "Emitente" page holds it; numbers stay the typed text until the build.
struct MdfeIssuer {
    QString cnpj, stateRegistration, name, tradeName;
    QString street, number, complement, district;
    QString cityCode, cityName, state, phone, postalCode;
};

// The trip as typed in the manifest window.
struct MdfeTripEntry {
    QString number;            // edNumManif; 0 when it is no whole number
    QString startState, endState;
    QString plate, tare, capacityKg, capacityM3;
    int bodyType = -1;         // position in the body list; -1 when nothing is chosen
    QString vehicleState;
    QString driverName, driverCpf;
    QString loadCityCode, loadCityName;
    QString route;
    QString cargoValue, cargoWeight;   // decimals with the system's decimal separator
    MdfeKeyTable keys;
};

// A manifest as built, before it is signed.
struct MdfeDocument {
    QString key;               // the 44-digit access key
    QString id;                // "MDFe" + key
    QByteArray xml;            // MDFe with infMDFe and infMDFeSupl
    QByteArray roadModal;      // the rodo element alone, as its own schema checks it
};

// The fixed facts of every manifest the toolbox issues.
inline constexpr int kMdfeStateCode = 31;
inline constexpr int kMdfeSeries = 1;
inline constexpr int kMdfeNumericCode = 1;

// The 44-digit key: cUF, AAMM, CNPJ, model 58, series, number, tpEmis, cMDF and the modulus-11 digit.
QString mdfeAccessKey(int stateCode, const QDate& issued, const QString& cnpj, int series, int number,
                      int emissionType, int numericCode);

// The consultation address printed as QR code, with the key and the environment.
QString mdfeQrCodeText(const QString& key, Environment environment);

// Builds the manifest of a trip. Throws kq::Error, naming the field's caption and the text, when a whole
// number or a decimal of the trip or the issuer does not convert.
MdfeDocument buildMdfe(const MdfeIssuer& issuer, const MdfeTripEntry& trip, Environment environment,
                       const QDateTime& when);

}  // namespace kq::dfe

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kq::reports {

// What the auxiliary document of an authorised road manifest (DAMDFE) shows; every value as printed.
struct DamdfeData {
    QString logoFile;           // a picture beside the issuer; empty or unreadable: none
    QString issuerName, issuerCnpj, issuerStateRegistration;
    QString issuerAddress;      // street, number, district
    QString issuerCity;         // city - UF, CEP
    QString model = QStringLiteral("58");
    QString series, number, emittedAt;   // emittedAt dd/MM/yyyy hh:mm:ss
    QString startState, endState;
    QString key;                // 44 digits: text and Code-128C barcode
    QString qrCode;             // qrCodMDFe, printed as QR code
    QString protocol;           // "nProt dd/MM/yyyy hh:mm:ss"
    bool homologation = false;  // marks the print "SEM VALOR FISCAL"
    QString vehiclePlate, vehicleState, rntrc;
    struct Driver {
        QString name, cpf;
    };
    QList<Driver> drivers;
    QString loadingCities;      // "3106200 - BELO HORIZONTE", several joined by ", "
    QStringList route;          // the UF crossed
    struct Document {
        QString city;           // "3550308 - SAO PAULO"
        QString key;
    };
    QList<Document> documents;
    QString documentCount, cargoValue, cargoWeight;  // qNFe, vCarga, qCarga with its unit
    QString complementaryInfo, taxAuthorityInfo;     // infCpl, infAdFisco
};

// The DAMDFE as an A4 portrait PDF; the documents go on to further sheets when they do not fit. Needs a
// QGuiApplication (fonts). Throws kq::Error when a barcode cannot be made.
QByteArray renderDamdfe(const DamdfeData& data);
// Writes the PDF whole or not at all; throws kq::Error naming the file when it cannot be written.
void writeDamdfeFile(const DamdfeData& data, const QString& path);
// "<key>-mdfe.pdf".
QString damdfeFileName(const QString& key);

}  // namespace kq::reports

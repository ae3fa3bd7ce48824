#pragma once

#include <QByteArray>
#include <QString>

namespace kq::reports {

// What the print of a registered fiscal event shows (the auxiliary document of a correction letter).
struct EventPrintData {
    QString title;             // "CARTA DE CORREÇÃO ELETRÔNICA"
    QString documentLabel;     // "NF-e"
    QString issuerName;
    QString issuerCnpj;
    QString recipientName;     // empty: the recipient block is left out
    QString recipientDocument; // CNPJ or CPF
    QString key;               // the document's 44-digit access key, printed as text and as Code-128C
    QString eventType;         // "110110 - Carta de Correção"
    int sequence = 1;
    QString protocol;
    QString registeredAt;      // dd/mm/yyyy hh:nn:ss
    bool homologation = false; // marks the print "SEM VALOR FISCAL"
    QString text;              // the correction
    QString conditions;        // the conditions of use
};

// One A4 page; needs a QGuiApplication (fonts). Throws kq::Error when the barcode cannot be made.
QByteArray renderEventPrint(const EventPrintData& data);
// Writes the PDF whole or not at all; throws kq::Error naming the file when it cannot be written.
void writeEventPrintFile(const EventPrintData& data, const QString& path);
// "<key>-CCe-<sequence of 2 digits>.pdf".
QString eventPrintFileName(const QString& key, int sequence);
// The key in groups of four digits.
QString groupedKey(const QString& key);

}  // namespace kq::reports

#pragma once

#include "dfe/WsTypes.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

namespace kq::dfe {

// The published events the toolbox sends.
enum class EventKind {
    CorrectionLetter,     // NF-e 110110, "Carta de Correção"
    ServiceDisagreement,  // CT-e 610110, "Prestação do Serviço em Desacordo"
    ManifestClosing       // MDF-e 110112, "Encerramento"
};

// What the closing of a manifest states.
struct ManifestClosingFacts {
    QString protocol;          // nProt of the manifest's authorisation
    QDate date;                // dtEnc
    int stateCode = 0;         // cUF where it closes
    QString cityCode;          // cMun, IBGE code of 7 digits
    bool byThirdParty = false; // indEncPorTerceiro
};

// One event as its sender gives it.
struct EventEntry {
    EventKind kind = EventKind::CorrectionLetter;
    QString key;               // the document's 44-digit access key
    QString authorCnpj;        // empty: the CNPJ of the certificate that signs
    int sequence = 1;          // nSeqEvento
    Environment environment = Environment::Production;
    QDateTime when;            // dhEvento, written in its own offset from UTC
    QString text;              // the correction (CC-e) or the observation (disagreement)
    ManifestClosingFacts closing;
    qint64 lot = 1;            // idLote of the NF-e lot; the CT-e and MDF-e events go without a lot
};

// What the standards fix for each event.
struct EventStandard {
    DocKind doc;
    QString type;              // tpEvento
    QString documentLabel;     // "NF-e", "CT-e", "MDF-e"
    QString description;       // descEvento
    int maxSequence;
    int idSequenceDigits;      // the sequence's digits in the Id
    QString wireSchema;        // the schema file of the message as sent
    QString detailSchema;      // the schema of the detail inside detEvento; empty when the wire schema covers it
};
const EventStandard& eventStandard(EventKind kind);

// The published conditions-of-use text of the correction letter.
QString correctionLetterConditions();

// The entry checked and its text normalised, before anything is built. Throws kq::Error with a message in
// Portuguese for a key that is not 44 digits or has the wrong check digit, a sequence out of range, an
// author CNPJ given but not of 14 digits, a text too short or too long, or a lot that is not 1 to 15 digits.
EventEntry checkedEventEntry(EventEntry entry);

// "ID" + type + key + the sequence with the digits the standard asks.
QString eventId(const EventEntry& entry);
// cOrgao: the state code of the key (digits 1-2), that of the document's issuer.
int eventOrgao(const EventEntry& entry);
// "2026-12-16T10:00:00-03:00".
QString eventDateTime(const QDateTime& when);

// The unsigned message as it is posted: envEvento with idLote and one evento (NF-e), eventoCTe (CT-e 4.00)
// or eventoMDFe (MDF-e 3.00). The entry must have passed checkedEventEntry.
QByteArray eventMessage(const EventEntry& entry);

}  // namespace kq::dfe

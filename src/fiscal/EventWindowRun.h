#pragma once

#include "dfe/EventSend.h"
#include "fiscal/DfeSettingsStore.h"

#include <QByteArray>
#include <QString>

namespace kq::dfe {
class DfeComponent;
}

namespace kq::fiscal {

// The correction letter as its window's fields give it.
struct CorrectionLetterFields {
    QString sequence;    // txtIdEv: the sequence number, also the lot number
    QString key;         // txtNfe
    QString text;        // mmMsg, any number of lines
    QString issuerCnpj;  // the settings' issuer CNPJ; empty: the certificate's
};

// The disagreement event as the CT-e window's fields give it.
struct DisagreementFields {
    QString key;          // MaskEdit1
    QString takerCnpj;    // MaskEdit2
    QString observation;  // MaskEdit3
    QString sequence;     // MaskEdit4
};

// The entries the windows send. Both throw kq::Error in Portuguese for a sequence that is not a whole number.
dfe::EventEntry correctionLetterEntry(const CorrectionLetterFields& fields, const dfe::DfeComponent& component);
// Typed: the key, taker and sequence as typed. From a CT-e file: its key, the settings' issuer CNPJ,
// sequence 1.
dfe::EventEntry typedDisagreementEntry(const DisagreementFields& fields, const dfe::DfeComponent& component);
dfe::EventEntry fileDisagreementEntry(const QString& key, const QString& issuerCnpj, const QString& observation,
                                      const dfe::DfeComponent& component);

// The folder where the windows keep the registered events: the settings' event folder, or else the
// component's working folder, or else "Eventos" in the program folder.
QString eventFolderOf(const dfe::DfeComponent& component, const QString& programFolder = dfeProgramFolder());
// Where the correction letter's print is written as PDF: "PDF" in the program folder.
QString eventPdfFolder(const QString& programFolder = dfeProgramFolder());

// Sends the event through the component's client and keeps it in eventFolderOf().
dfe::EventSubmission runEventSend(dfe::DfeComponent& component, const dfe::EventEntry& entry);

// The status of the first event result, empty when the lot was rejected as a whole.
QString firstEventStatus(const dfe::EventSubmission& submission);

}  // namespace kq::fiscal

#pragma once

#include "dfe/CertA1.h"
#include "dfe/EventAnswer.h"
#include "dfe/EventBuilder.h"
#include "dfe/WsClient.h"

#include <QByteArray>
#include <QString>

namespace kq::dfe {

// An event built, signed and ready to be posted.
struct SignedEvent {
    EventEntry entry;      // checked, its text normalised
    QString id;
    QByteArray message;    // the wire message (envEvento, eventoCTe, eventoMDFe) with the signature
};

// Checks the entry (checkedEventEntry), builds the message and signs infEvento with the certificate; an
// entry without author takes the certificate's CNPJ.
SignedEvent signEvent(const EventEntry& entry, const Certificate& certificate);

// Validates the signed message, and the detail inside detEvento where the standard gives it a schema of its
// own, against the schema folder of the settings. When validation is off, or the folder is not set or does
// not exist, nothing is checked and one line says so in `log`. Throws kq::Error in Portuguese listing every
// error in the alert format.
void validateEvent(const SignedEvent& event, const WsSettings& settings, const WsLog& log);

// What one send gave.
struct EventSubmission {
    SignedEvent event;
    WsCall call;           // call.answer is the response body ("RetWS"), call.exchange the whole return
    EventAnswer answer;
    QString keptFile;      // the event record written, empty when the event was not registered
};

// Signs with the client's certificate, validates, posts the event to the event reception service of the
// authority of the key's state and reads the answer. A registered event (135, 136) is kept as
// procEventoNFe / procEventoCTe / procEventoMDFe in `eventFolder` (nothing is kept when it is empty).
SignedEvent prepareEvent(WsClient& client, const EventEntry& entry);
EventSubmission sendEvent(WsClient& client, const EventEntry& entry, const QString& eventFolder);

// The event and its result as one record (procEventoNFe, procEventoCTe, procEventoMDFe); the signed event
// goes in unchanged.
QByteArray eventRecord(const SignedEvent& event, const EventResult& result);
// "<key>-<type>-<sequence>-procEventoNFe.xml"; when that name is taken, the first free "...-2.xml", "-3" ...:
// a kept record is never replaced. Returns the path written. Throws kq::Error when the folder cannot be
// made or the file written.
QString keepEventRecord(const SignedEvent& event, const EventResult& result, const QString& folder);

}  // namespace kq::dfe

#pragma once

#include "dfe/EventBuilder.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace kq::dfe {

// What the closing of a manifest takes from its authorised file.
struct AuthorisedMdfe {
    QString key;                  // from the infMDFe Id, "MDFe" + key
    QString protocol;             // nProt of the authorisation
    QString firstUnloadingCity;   // cMunDescarga of the first unloading municipality
};

// Reads an authorised manifest (mdfeProc with protMDFe cStat 100). Throws kq::Error with a message in
// Portuguese when the text is not an MDF-e, has no authorisation protocol or no unloading municipality.
AuthorisedMdfe readAuthorisedMdfe(const QByteArray& xml);

// The closing event of that manifest: nProt, today's dtEnc, cUF and cMun of the first unloading
// municipality, sequence 1. The author stays empty (the signing certificate's CNPJ) unless given.
EventEntry mdfeClosingEntry(const AuthorisedMdfe& manifest, Environment environment, const QDateTime& when,
                            const QString& authorCnpj = {});

}  // namespace kq::dfe

#pragma once

#include "dfe/CertA1.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace kq::dfe {

struct SignatureCheck {
    bool valid = false;
    QString problem;     // why the signature does not hold; empty when valid
    QString signedId;    // the Id the Reference points to
    CertFacts signer;    // the certificate in KeyInfo
};

// Checks the first enveloped signature of the document: its reference must point at the element that
// is its sibling, the digest and the signature value must match, and, when trusted CA certificates (PEM)
// are given, the certificate in KeyInfo must chain to one of them. A document without a signature, or
// one that is not XML, is reported as not valid.
SignatureCheck verifySignature(const QByteArray& xml, const QList<QByteArray>& trustedCaPems = {});

}  // namespace kq::dfe

#pragma once

#include "dfe/CertA1.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kq::dfe {

// What the certificate buttons of the CT-e window show, from the certificate's facts.
QString certValidityText(const CertFacts& facts);   // dd/mm/yyyy
QString certSubjectText(const CertFacts& facts);    // subject, two line breaks, "Razão Social: " and the company
QString certIssuerText(const CertFacts& facts);     // issuer, two line breaks, "Certificadora: " and the authority

// The SHA-256 digest of `text` taken as single-byte text (Latin-1), in Base64; signed with the certificate's
// private key (RSA with SHA-256) when `sign` is true. Throws kq::Error when signing fails.
QString sha256Base64(const QString& text, const Certificate* certificate, bool sign);

// The facts of a public X.509 certificate given as PEM text, with or without its BEGIN and END lines (Base64
// of the DER). Throws kq::Error in Portuguese when the text is no certificate.
CertFacts publicCertificateFacts(const QString& text);
// Issuer, company name, CNPJ, subject and serial number, one line each.
QStringList publicCertificateLines(const CertFacts& facts);

}  // namespace kq::dfe

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>
#include <openssl/types.h>

namespace kq::dfe {

// What the windows and the certificate list show about a certificate.
struct CertFacts {
    QString serialNumber;         // hexadecimal, upper case, as the Windows store shows it
    QString subject;              // "CN=..., OU=..., O=..., C=BR"
    QString companyName;          // the subject's common name up to the ":" that precedes the CNPJ
    QString cnpj;                 // from the ICP-Brasil otherName 2.16.76.1.3.3; empty when absent
    QString issuer;
    QString certifyingAuthority;  // the issuer's common name
    QDateTime validFrom;          // UTC
    QDateTime validUntil;         // UTC
};

// An A1 certificate: the end-entity certificate and its private key, read from a PKCS#12 file.
// Copies share the same OpenSSL objects.
class Certificate {
public:
    Certificate() = default;

    // Throws kq::Error naming the file when it cannot be read, the password does not open it or it holds
    // no certificate with a private key. Old files encrypted with RC2-40 open too.
    static Certificate fromPkcs12File(const QString& path, const QString& password);
    static Certificate fromPkcs12(const QByteArray& data, const QString& password, const QString& origin);

    bool isNull() const { return !cert_; }
    const CertFacts& facts() const { return facts_; }
    X509* x509() const { return cert_.get(); }
    EVP_PKEY* privateKey() const { return key_.get(); }
    QByteArray certificatePem() const;
    QByteArray certificateDer() const;

private:
    std::shared_ptr<X509> cert_;
    std::shared_ptr<EVP_PKEY> key_;
    CertFacts facts_;
};

// The facts of any X.509 certificate (also used for a peer's or a signature's certificate).
CertFacts certFactsOf(X509* cert);

}  // namespace kq::dfe

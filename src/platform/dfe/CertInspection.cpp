/*
 * Formats certificate facts for display, hashes or signs text with SHA-256, and reads facts from a
 * public certificate given as PEM text or bare Base64 DER.
 */
#include "dfe/CertInspection.h"

#include "base/Error.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <memory>
#include <openssl/evp.h>
#include <openssl/x509.h>

namespace kq::dfe {

QString certValidityText(const CertFacts& facts) {
    // validUntil is held in UTC and is shown as a local date in dd/MM/yyyy form.
    return facts.validUntil.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
}

QString certSubjectText(const CertFacts& facts) {
    return facts.subject + QStringLiteral("\n\nRazão Social: ") + facts.companyName;
}

QString certIssuerText(const CertFacts& facts) {
    return facts.issuer + QStringLiteral("\n\nCertificadora: ") + facts.certifyingAuthority;
}

QString sha256Base64(const QString& text, const Certificate* certificate, bool sign) {
    // Characters outside Latin-1 become '?' before the text is hashed or signed.
    const QByteArray data = text.toLatin1();
    // Without signing, the result is the Base64 of the plain SHA-256 digest, and no certificate is
    // needed.
    if (!sign) return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toBase64());
    if (!certificate || certificate->isNull()) throw Error(QStringLiteral("Nenhum certificado carregado para assinar."));
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    size_t size = 0;
    // This first EVP_DigestSign call has a null output buffer and only stores the maximum
    // signature size in `size`.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, certificate->privateKey()) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &size, reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size())) != 1)
        throw Error(QStringLiteral("A chave privada do certificado não conseguiu assinar."));
    QByteArray signature(qsizetype(size), '\0');
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size())) != 1)
        throw Error(QStringLiteral("A chave privada do certificado não conseguiu assinar."));
    // The signature may be shorter than the maximum reported, so it is cut to the length actually
    // written.
    signature.truncate(qsizetype(size));
    return QString::fromLatin1(signature.toBase64());
}

CertFacts publicCertificateFacts(const QString& text) {
    // Strips the BEGIN/END lines and all whitespace, so PEM and bare Base64 both reach fromBase64
    // as one run of Base64.
    static const QRegularExpression armour(QStringLiteral("-----(BEGIN|END) CERTIFICATE-----|\\s"));
    const QByteArray der = QByteArray::fromBase64(QString(text).remove(armour).toLatin1());
    const unsigned char* cursor = reinterpret_cast<const unsigned char*>(der.constData());
    std::unique_ptr<X509, decltype(&X509_free)> cert(d2i_X509(nullptr, &cursor, long(der.size())), X509_free);
    // Empty or undecodable input, or bytes that d2i_X509 cannot parse, throw the same error.
    if (der.isEmpty() || !cert)
        throw Error(QStringLiteral("O texto de Dados não é um certificado X.509 (PEM ou Base64 do DER)."));
    return certFactsOf(cert.get());
}

QStringList publicCertificateLines(const CertFacts& facts) {
    // The order is fixed: issuer, company name, CNPJ, subject, serial number.
    return {facts.issuer, facts.companyName, facts.cnpj, facts.subject, facts.serialNumber};
}

}  // namespace kq::dfe

/*
 * Reads A1 certificates from PKCS#12 data with OpenSSL and extracts the facts shown about any
 * X.509 certificate. fromPkcs12 parses the data, checks its MAC with the password, extracts the
 * certificate and key, discards the chain, and hands both to shared_ptrs with their OpenSSL free
 * functions. The facts are filled by certFactsOf, which combines the helpers for the serial,
 * names, CNPJ and validity dates. certificatePem and certificateDer serialize the certificate that
 * is held.
 */
#include "dfe/CertA1.h"

#include "base/Error.h"
#include "dfe/CertProviders.h"

#include <QFile>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509v3.h>

namespace kq::dfe {

namespace {

// ICP-Brasil: the CNPJ of a company certificate's holder in the subject alternative name.
constexpr const char* kCnpjOid = "2.16.76.1.3.3";

QString bioText(BIO* bio) {
    char* data = nullptr;
    // The pointer aims into the BIO's own buffer and is not terminated, so the size bounds the
    // copy, which is made before the caller frees the BIO.
    const long size = BIO_get_mem_data(bio, &data);
    return QString::fromUtf8(data, static_cast<qsizetype>(size));
}

QString nameText(const X509_NAME* name) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    // RFC 2253 form without ESC_MSB, so bytes with the high bit set are not escaped and UTF-8
    // names come out as readable text.
    X509_NAME_print_ex(bio.get(), name, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
    return bioText(bio.get());
}

QString commonName(const X509_NAME* name) {
    // Starting from -1 finds the first CN entry only.
    const int index = X509_NAME_get_index_by_NID(name, NID_commonName, -1);
    if (index < 0) return {};
    unsigned char* utf8 = nullptr;
    // ASN1_STRING_to_UTF8 allocates the buffer, which is freed after the copy; a negative length
    // means the conversion failed.
    const int length = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index)));
    if (length < 0) return {};
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(utf8), length);
    OPENSSL_free(utf8);
    return text;
}

QDateTime asn1Time(const ASN1_TIME* time) {
    struct tm parts {};
    if (!time || ASN1_TIME_to_tm(time, &parts) != 1) return {};
    // tm_year counts from 1900 and tm_mon from zero.
    return QDateTime(QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday),
                     QTime(parts.tm_hour, parts.tm_min, parts.tm_sec), Qt::UTC);
}

// The otherName value is a string type in some certificates and an OCTET STRING in others.
QString otherNameText(const ASN1_TYPE* value) {
    if (!value) return {};
    switch (value->type) {
    case V_ASN1_OCTET_STRING:
    case V_ASN1_PRINTABLESTRING:
    case V_ASN1_UTF8STRING:
    case V_ASN1_IA5STRING:
    case V_ASN1_VISIBLESTRING: {
        const ASN1_STRING* s = value->value.asn1_string;
        // The raw bytes are read as Latin-1 and surrounding blanks are trimmed.
        return QString::fromLatin1(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)), ASN1_STRING_length(s))
            .trimmed();
    }
    default: return {};
    }
}

QString cnpjOf(X509* cert) {
    // The decoded names are a copy that this function frees after the loop.
    auto* names = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(cert, NID_subject_alt_name, nullptr, nullptr));
    if (!names) return {};
    QString cnpj;
    std::unique_ptr<ASN1_OBJECT, decltype(&ASN1_OBJECT_free)> oid(OBJ_txt2obj(kCnpjOid, 1), ASN1_OBJECT_free);
    // The loop ends at the first matching otherName with non-empty text; an empty value lets the
    // search go on.
    for (int i = 0; i < sk_GENERAL_NAME_num(names) && cnpj.isEmpty(); ++i) {
        const GENERAL_NAME* name = sk_GENERAL_NAME_value(names, i);
        if (name->type == GEN_OTHERNAME && OBJ_cmp(name->d.otherName->type_id, oid.get()) == 0)
            cnpj = otherNameText(name->d.otherName->value);
    }
    GENERAL_NAMES_free(names);
    return cnpj;
}

QString serialOf(X509* cert) {
    std::unique_ptr<BIGNUM, decltype(&BN_free)> bn(ASN1_INTEGER_to_BN(X509_get0_serialNumber(cert), nullptr),
                                                   BN_free);
    if (!bn) return {};
    // BN_bn2hex allocates its string, which is freed after it is copied and upper-cased.
    char* hex = BN_bn2hex(bn.get());
    const QString text = QString::fromLatin1(hex).toUpper();
    OPENSSL_free(hex);
    return text;
}

}  // namespace

CertFacts certFactsOf(X509* cert) {
    CertFacts facts;
    if (!cert) return facts;
    facts.serialNumber = serialOf(cert);
    facts.subject = nameText(X509_get_subject_name(cert));
    facts.issuer = nameText(X509_get_issuer_name(cert));
    const QString cn = commonName(X509_get_subject_name(cert));
    // Example: a CN "NOME DA EMPRESA:NUMERO" gives "NOME DA EMPRESA"; a CN with no ':' is kept
    // whole.
    facts.companyName = cn.section(QLatin1Char(':'), 0, 0).trimmed();
    facts.cnpj = cnpjOf(cert);
    facts.certifyingAuthority = commonName(X509_get_issuer_name(cert));
    facts.validFrom = asn1Time(X509_get0_notBefore(cert));
    facts.validUntil = asn1Time(X509_get0_notAfter(cert));
    return facts;
}

Certificate Certificate::fromPkcs12File(const QString& path, const QString& password) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler o arquivo de certificado %1: %2").arg(path, file.errorString()));
    return fromPkcs12(file.readAll(), password, path);
}

Certificate Certificate::fromPkcs12(const QByteArray& data, const QString& password, const QString& origin) {
    ensureCryptoProviders();
    // The error queue is emptied so that it holds only errors raised from here on.
    ERR_clear_error();
    const unsigned char* cursor = reinterpret_cast<const unsigned char*>(data.constData());
    // d2i_PKCS12 is given the whole array and advances `cursor` past what it reads.
    std::unique_ptr<PKCS12, decltype(&PKCS12_free)> p12(d2i_PKCS12(nullptr, &cursor, data.size()), PKCS12_free);
    if (!p12)
        throw Error(QStringLiteral("O certificado %1 não é um arquivo PKCS#12 (.pfx) (%2).")
                        .arg(origin, takeOpenSslErrors()));
    const QByteArray pass = password.toUtf8();
    // A failed MAC check is reported as a wrong password, and its queued errors are discarded.
    if (!PKCS12_verify_mac(p12.get(), pass.constData(), static_cast<int>(pass.size()))) {
        ERR_clear_error();
        throw Error(QStringLiteral("A senha não abre o certificado %1.").arg(origin));
    }
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* chain = nullptr;
    if (!PKCS12_parse(p12.get(), pass.constData(), &key, &cert, &chain)) {
        throw Error(QStringLiteral("Não foi possível abrir o certificado %1 (%2).").arg(origin, takeOpenSslErrors()));
    }
    // The chain certificates are freed at once; only the end-entity certificate and its key are
    // kept.
    sk_X509_pop_free(chain, X509_free);
    Certificate result;
    // Ownership is taken before the null check, so whichever of the two was returned is freed when
    // the throw discards `result`.
    result.cert_.reset(cert, X509_free);
    result.key_.reset(key, EVP_PKEY_free);
    if (!cert || !key)
        throw Error(QStringLiteral("O arquivo %1 não contém um certificado com sua chave privada.").arg(origin));
    result.facts_ = certFactsOf(cert);
    return result;
}

QByteArray Certificate::certificatePem() const {
    if (!cert_) return {};
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_X509(bio.get(), cert_.get());
    char* data = nullptr;
    // The size bounds the copy out of the BIO's unterminated buffer.
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, static_cast<qsizetype>(size));
}

QByteArray Certificate::certificateDer() const {
    if (!cert_) return {};
    unsigned char* der = nullptr;
    // With `der` null, i2d_X509 allocates the output buffer, which is freed after it is copied.
    const int size = i2d_X509(cert_.get(), &der);
    if (size <= 0) return {};
    QByteArray bytes(reinterpret_cast<const char*>(der), size);
    OPENSSL_free(der);
    return bytes;
}

}  // namespace kq::dfe

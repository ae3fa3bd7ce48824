/*
 * Produces an enveloped XML signature over one element chosen by its Id, using xmlsec with its
 * OpenSSL back end. signEnveloped makes sure the library is initialised and builds an xmlsec key
 * from the certificate's private key and a copy of its X.509. It then parses the text and
 * registers Id attributes so "#id" resolves. Next it appends a signature template to the element's
 * parent and lets xmlsec fill in digest, signature value and certificate. Finally it trims the
 * Base64 values and writes the document back.
 */
#include "dfe/SignEnveloped.h"

#include "base/Error.h"
#include "dfe/CertProviders.h"
#include "dfe/SignLibrary.h"
#include "dfe/WsXml.h"

#include <openssl/evp.h>
#include <openssl/x509.h>
#include <xmlsec/crypto.h>
#include <xmlsec/keys.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/openssl/x509.h>
#include <xmlsec/templates.h>
#include <xmlsec/transforms.h>
#include <xmlsec/xmldsig.h>

namespace kq::dfe {

namespace {

using KeyPtr = std::unique_ptr<xmlSecKey, decltype(&xmlSecKeyDestroy)>;

// The private key is borrowed from the Certificate, so its reference count is raised before
// xmlSecOpenSSLEvpKeyAdopt takes ownership; when adoption fails, that extra reference is dropped
// by hand.
KeyPtr signingKey(const Certificate& certificate) {
    EVP_PKEY* pkey = certificate.privateKey();
    if (!pkey || !certificate.x509())
        throw Error(QStringLiteral("Nenhum certificado carregado para assinar."));
    EVP_PKEY_up_ref(pkey);
    xmlSecKeyDataPtr value = xmlSecOpenSSLEvpKeyAdopt(pkey);
    if (!value) {
        EVP_PKEY_free(pkey);
        throw Error(QStringLiteral("A chave privada do certificado %1 não consegue assinar (%2).")
                        .arg(certificate.facts().serialNumber, takeOpenSslErrors()));
    }
    KeyPtr key(xmlSecKeyCreate(), xmlSecKeyDestroy);
    // The adopted key data is destroyed here because it could not be attached to a key.
    if (!key || xmlSecKeySetValue(key.get(), value) < 0) {
        xmlSecKeyDataDestroy(value);
        throw Error(QStringLiteral("Não foi possível preparar a chave de assinatura."));
    }
    // The certificate is duplicated so the key owns its own copy, which xmlsec writes into
    // KeyInfo's X509Certificate; the copy is freed here only when adoption did not take it.
    xmlSecKeyDataPtr x509 = xmlSecKeyEnsureData(key.get(), xmlSecOpenSSLKeyDataX509Id);
    X509* cert = X509_dup(certificate.x509());
    if (!x509 || xmlSecOpenSSLKeyDataX509AdoptCert(x509, cert) < 0) {
        X509_free(cert);
        throw Error(QStringLiteral("Não foi possível anexar o certificado %1 à assinatura.")
                        .arg(certificate.facts().serialNumber));
    }
    return key;
}

// Template: inclusive C14N 1.0 for SignedInfo, RSA-SHA1, one Reference with SHA-1 digest and the
// enveloped then C14N transforms, and KeyInfo/X509Data with an empty certificate slot. Enveloped
// comes first so the Signature element itself is left out of the digest.
xmlNode* signatureTemplate(xmlDoc* doc, const QString& id) {
    xmlNode* sig = xmlSecTmplSignatureCreate(doc, xmlSecTransformInclC14NId, xmlSecTransformRsaSha1Id, nullptr);
    // An id "abc" gives the URI "#abc".
    const QByteArray uri = "#" + id.toUtf8();
    xmlNode* ref = xmlSecTmplSignatureAddReference(sig, xmlSecTransformSha1Id, nullptr,
                                                   BAD_CAST uri.constData(), nullptr);
    xmlSecTmplReferenceAddTransform(ref, xmlSecTransformEnvelopedId);
    xmlSecTmplReferenceAddTransform(ref, xmlSecTransformInclC14NId);
    xmlNode* keyInfo = xmlSecTmplSignatureEnsureKeyInfo(sig, nullptr);
    xmlSecTmplX509DataAddCertificate(xmlSecTmplKeyInfoAddX509Data(keyInfo));
    // The template calls insert layout text nodes; removing them keeps that whitespace out of the
    // canonicalised SignedInfo and out of the output.
    removeBlankText(sig);
    return sig;
}

// xmlsec ends the certificate's Base64 with a line break. KeyInfo and SignatureValue are outside what
// the signature covers, so trimming them keeps the signature valid and the document free of line breaks.
void trimBase64Values(xmlNode* node) {
    // Walks siblings and descends into children, but not into the two trimmed elements, whose
    // content is replaced whole.
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        if (xmlStrEqual(node->name, BAD_CAST "X509Certificate") || xmlStrEqual(node->name, BAD_CAST "SignatureValue")) {
            const QByteArray value = xml::nodeText(node).trimmed().toUtf8();
            xmlNodeSetContent(node, BAD_CAST value.constData());
        } else {
            trimBase64Values(node->children);
        }
    }
}

}  // namespace

QByteArray signEnveloped(const QByteArray& xml, const QString& id, const Certificate& certificate) {
    ensureSignLibrary();
    KeyPtr key = signingKey(certificate);
    // The key is prepared before parsing, so a certificate that cannot sign is reported even when
    // the text is also bad.
    xml::DocPtr doc = xml::parse(xml, QStringLiteral("O documento a assinar"));
    xmlNode* signedElement = xml::findById(xmlDocGetRootElement(doc.get()), id);
    if (!signedElement)
        throw Error(QStringLiteral("O documento a assinar não tem elemento com Id \"%1\".").arg(id));
    // The Signature goes in as a sibling of the signed element, so a root element, whose parent is
    // the document node, is refused.
    xmlNode* parent = signedElement->parent;
    if (!parent || parent->type != XML_ELEMENT_NODE)
        throw Error(QStringLiteral("O elemento com Id \"%1\" é a raiz do documento; a assinatura precisa de um "
                                   "elemento pai onde entrar.").arg(id));
    // libxml2 treats an attribute as an ID only when declared as one; without this, xmlsec could
    // not resolve the "#id" reference.
    registerIds(doc.get(), xmlDocGetRootElement(doc.get()));

    xmlNode* sig = signatureTemplate(doc.get(), id);
    // Added as the parent's last child, after the signed element and any later siblings.
    xmlAddChild(parent, sig);

    std::unique_ptr<xmlSecDSigCtx, decltype(&xmlSecDSigCtxDestroy)> ctx(xmlSecDSigCtxCreate(nullptr),
                                                                        xmlSecDSigCtxDestroy);
    // The context now owns the key and frees it when destroyed; release() keeps the unique_ptr
    // from freeing it a second time.
    ctx->signKey = key.release();
    // Clears any leftover text so an error taken after a failure belongs to this signing.
    takeSignLibraryError();
    // A non-negative return with a non-success status still counts as a failure.
    if (xmlSecDSigCtxSign(ctx.get(), sig) < 0 || ctx->status != xmlSecDSigStatusSucceeded)
        throw Error(QStringLiteral("A assinatura do elemento com Id \"%1\" falhou (%2).")
                        .arg(id, takeSignLibraryError()));
    trimBase64Values(sig->children);
    // The input is trimmed first, so leading whitespace before an XML declaration does not hide
    // it.
    return xml::documentText(doc.get(), xml.trimmed().startsWith("<?xml"));
}

}  // namespace kq::dfe

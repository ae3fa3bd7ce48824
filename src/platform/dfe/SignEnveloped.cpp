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

KeyPtr signingKey(const Certificate& certificate) {
    EVP_PKEY* pkey = certificate.privateKey();
    if (!pkey || !certificate.x509())
        throw Error(QStringLiteral("No certificate is loaded to sign with."));
    EVP_PKEY_up_ref(pkey);
    xmlSecKeyDataPtr value = xmlSecOpenSSLEvpKeyAdopt(pkey);
    if (!value) {
        EVP_PKEY_free(pkey);
        throw Error(QStringLiteral("The private key of certificate %1 cannot sign (%2).")
                        .arg(certificate.facts().serialNumber, takeOpenSslErrors()));
    }
    KeyPtr key(xmlSecKeyCreate(), xmlSecKeyDestroy);
    if (!key || xmlSecKeySetValue(key.get(), value) < 0) {
        xmlSecKeyDataDestroy(value);
        throw Error(QStringLiteral("Cannot prepare the signing key."));
    }
    xmlSecKeyDataPtr x509 = xmlSecKeyEnsureData(key.get(), xmlSecOpenSSLKeyDataX509Id);
    X509* cert = X509_dup(certificate.x509());
    if (!x509 || xmlSecOpenSSLKeyDataX509AdoptCert(x509, cert) < 0) {
        X509_free(cert);
        throw Error(QStringLiteral("Cannot attach certificate %1 to the signature.")
                        .arg(certificate.facts().serialNumber));
    }
    return key;
}

xmlNode* signatureTemplate(xmlDoc* doc, const QString& id) {
    xmlNode* sig = xmlSecTmplSignatureCreate(doc, xmlSecTransformInclC14NId, xmlSecTransformRsaSha1Id, nullptr);
    const QByteArray uri = "#" + id.toUtf8();
    xmlNode* ref = xmlSecTmplSignatureAddReference(sig, xmlSecTransformSha1Id, nullptr,
                                                   BAD_CAST uri.constData(), nullptr);
    xmlSecTmplReferenceAddTransform(ref, xmlSecTransformEnvelopedId);
    xmlSecTmplReferenceAddTransform(ref, xmlSecTransformInclC14NId);
    xmlNode* keyInfo = xmlSecTmplSignatureEnsureKeyInfo(sig, nullptr);
    xmlSecTmplX509DataAddCertificate(xmlSecTmplKeyInfoAddX509Data(keyInfo));
    removeBlankText(sig);
    return sig;
}

// xmlsec ends the certificate's Base64 with a line break. KeyInfo and SignatureValue are outside what
// the signature covers, so trimming them keeps the signature valid and the document free of line breaks.
void trimBase64Values(xmlNode* node) {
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
    xml::DocPtr doc = xml::parse(xml, QStringLiteral("The document to sign"));
    xmlNode* signedElement = xml::findById(xmlDocGetRootElement(doc.get()), id);
    if (!signedElement)
        throw Error(QStringLiteral("The document to sign has no element with Id \"%1\".").arg(id));
    xmlNode* parent = signedElement->parent;
    if (!parent || parent->type != XML_ELEMENT_NODE)
        throw Error(QStringLiteral("The element with Id \"%1\" is the document root; the signature needs a "
                                   "parent element to go into.").arg(id));
    registerIds(doc.get(), xmlDocGetRootElement(doc.get()));

    xmlNode* sig = signatureTemplate(doc.get(), id);
    xmlAddChild(parent, sig);

    std::unique_ptr<xmlSecDSigCtx, decltype(&xmlSecDSigCtxDestroy)> ctx(xmlSecDSigCtxCreate(nullptr),
                                                                        xmlSecDSigCtxDestroy);
    ctx->signKey = key.release();
    takeSignLibraryError();
    if (xmlSecDSigCtxSign(ctx.get(), sig) < 0 || ctx->status != xmlSecDSigStatusSucceeded)
        throw Error(QStringLiteral("Signing the element with Id \"%1\" failed (%2).")
                        .arg(id, takeSignLibraryError()));
    trimBase64Values(sig->children);
    return xml::documentText(doc.get(), xml.trimmed().startsWith("<?xml"));
}

}  // namespace kq::dfe

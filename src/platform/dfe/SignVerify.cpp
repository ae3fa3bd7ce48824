/*
 * Checks an enveloped XML signature and reports the outcome in a SignatureCheck instead of
 * throwing kq::Error. verifySignature finds a Signature element and requires its Reference to
 * point by "#Id" to a sibling element. It then registers Id attributes, builds an xmlsec key
 * manager holding the given trusted CA certificates, and lets xmlsec verify. The signer's
 * certificate facts are filled in whenever xmlsec selected a key, even on failure. With no CA
 * given, the certificate chain goes unchecked and only the signature itself is verified.
 */
#include "dfe/SignVerify.h"

#include "base/Error.h"
#include "dfe/SignLibrary.h"
#include "dfe/WsXml.h"

#include <xmlsec/app.h>
#include <xmlsec/crypto.h>
#include <xmlsec/keysmngr.h>
#include <xmlsec/openssl/x509.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmltree.h>

namespace kq::dfe {

namespace {

using ManagerPtr = std::unique_ptr<xmlSecKeysMngr, decltype(&xmlSecKeysMngrDestroy)>;

// Each PEM is loaded as trusted; one unreadable PEM aborts with an error that becomes the check's
// problem.
ManagerPtr trustManager(const QList<QByteArray>& trustedCaPems) {
    ManagerPtr manager(xmlSecKeysMngrCreate(), xmlSecKeysMngrDestroy);
    if (!manager || xmlSecCryptoAppDefaultKeysMngrInit(manager.get()) < 0)
        throw Error(QStringLiteral("Não foi possível preparar a verificação da assinatura."));
    for (const QByteArray& pem : trustedCaPems) {
        if (xmlSecCryptoAppKeysMngrCertLoadMemory(manager.get(), reinterpret_cast<const xmlSecByte*>(pem.constData()),
                                                  static_cast<xmlSecSize>(pem.size()), xmlSecKeyDataFormatPem,
                                                  xmlSecKeyDataTypeTrusted) < 0)
            throw Error(QStringLiteral("Um certificado de autoridade confiável dado para a verificação da assinatura não está em PEM."));
    }
    return manager;
}

// Only the first Reference is read; a URI without a leading "#", such as an empty one, gives an
// empty id, while "#abc" gives "abc".
QString referencedId(xmlNode* signature) {
    xmlNode* reference = xml::findElement(signature->children, "Reference");
    if (!reference) return {};
    xmlChar* uri = xmlGetNoNsProp(reference, BAD_CAST "URI");
    QString text = QString::fromUtf8(reinterpret_cast<const char*>(uri));
    xmlFree(uri);
    return text.startsWith(QLatin1Char('#')) ? text.mid(1) : QString();
}

// Accepts only the layout signEnveloped produces: the signature and the signed element share one
// parent.
bool isSiblingWithId(xmlNode* signature, const QString& id) {
    xmlNode* target = xml::findById(xmlDocGetRootElement(signature->doc), id);
    return target && target->parent == signature->parent;
}

}  // namespace

SignatureCheck verifySignature(const QByteArray& text, const QList<QByteArray>& trustedCaPems) {
    SignatureCheck check;
    try {
        ensureSignLibrary();
        xml::DocPtr doc = xml::parse(text, QStringLiteral("O documento assinado"));
        xmlNode* root = xmlDocGetRootElement(doc.get());
        xmlNode* signature = xmlSecFindNode(root, xmlSecNodeSignature, xmlSecDSigNs);
        if (!signature) {
            check.problem = QStringLiteral("O documento não tem assinatura XML.");
            return check;
        }
        check.signedId = referencedId(signature);
        // Checked before any crypto work, so a signature covering something other than its sibling
        // is reported without verifying.
        if (check.signedId.isEmpty() || !isSiblingWithId(signature, check.signedId)) {
            check.problem = QStringLiteral("A assinatura não se refere pelo Id ao elemento ao seu lado.");
            return check;
        }
        registerIds(doc.get(), root);
        ManagerPtr manager = trustManager(trustedCaPems);
        std::unique_ptr<xmlSecDSigCtx, decltype(&xmlSecDSigCtxDestroy)> ctx(xmlSecDSigCtxCreate(manager.get()),
                                                                            xmlSecDSigCtxDestroy);
        // With no trusted CAs there is nothing to chain to, so xmlsec is told not to verify the
        // certificates in X509Data.
        if (trustedCaPems.isEmpty()) ctx->keyInfoReadCtx.flags |= XMLSEC_KEYINFO_FLAGS_X509DATA_DONT_VERIFY_CERTS;
        // `ran` false means xmlsec could not finish; `ran` true with a non-success status means
        // digest or signature value do not match.
        const bool ran = xmlSecDSigCtxVerify(ctx.get(), signature) >= 0;
        if (ctx->signKey) {
            xmlSecKeyDataPtr x509 = xmlSecKeyGetData(ctx->signKey, xmlSecOpenSSLKeyDataX509Id);
            if (x509) check.signer = certFactsOf(xmlSecOpenSSLKeyDataX509GetKeyCert(x509));
        }
        if (!ran) {
            // The untrusted-authority message is chosen only when CAs were given and xmlsec
            // selected no key; every other failure to run gets the generic one.
            check.problem = trustedCaPems.isEmpty() || ctx->signKey
                                ? QStringLiteral("Não foi possível verificar a assinatura.")
                                : QStringLiteral("O certificado da assinatura não foi emitido por uma autoridade "
                                                 "confiável.");
        } else if (ctx->status != xmlSecDSigStatusSucceeded) {
            check.problem = QStringLiteral("A assinatura não confere com o conteúdo assinado.");
        } else {
            check.valid = true;
        }
    } catch (const Error& e) {
        // Errors thrown while initialising, parsing or loading CAs become the problem text, so
        // these cases return a check instead of throwing.
        check.problem = e.message();
    }
    return check;
}

}  // namespace kq::dfe

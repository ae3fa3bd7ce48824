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

ManagerPtr trustManager(const QList<QByteArray>& trustedCaPems) {
    ManagerPtr manager(xmlSecKeysMngrCreate(), xmlSecKeysMngrDestroy);
    if (!manager || xmlSecCryptoAppDefaultKeysMngrInit(manager.get()) < 0)
        throw Error(QStringLiteral("Cannot prepare the signature check."));
    for (const QByteArray& pem : trustedCaPems) {
        if (xmlSecCryptoAppKeysMngrCertLoadMemory(manager.get(), reinterpret_cast<const xmlSecByte*>(pem.constData()),
                                                  static_cast<xmlSecSize>(pem.size()), xmlSecKeyDataFormatPem,
                                                  xmlSecKeyDataTypeTrusted) < 0)
            throw Error(QStringLiteral("A trusted CA certificate given for the signature check is not PEM."));
    }
    return manager;
}

QString referencedId(xmlNode* signature) {
    xmlNode* reference = xml::findElement(signature->children, "Reference");
    if (!reference) return {};
    xmlChar* uri = xmlGetNoNsProp(reference, BAD_CAST "URI");
    QString text = QString::fromUtf8(reinterpret_cast<const char*>(uri));
    xmlFree(uri);
    return text.startsWith(QLatin1Char('#')) ? text.mid(1) : QString();
}

bool isSiblingWithId(xmlNode* signature, const QString& id) {
    xmlNode* target = xml::findById(xmlDocGetRootElement(signature->doc), id);
    return target && target->parent == signature->parent;
}

}  // namespace

SignatureCheck verifySignature(const QByteArray& text, const QList<QByteArray>& trustedCaPems) {
    SignatureCheck check;
    try {
        ensureSignLibrary();
        xml::DocPtr doc = xml::parse(text, QStringLiteral("The signed document"));
        xmlNode* root = xmlDocGetRootElement(doc.get());
        xmlNode* signature = xmlSecFindNode(root, xmlSecNodeSignature, xmlSecDSigNs);
        if (!signature) {
            check.problem = QStringLiteral("The document has no XML signature.");
            return check;
        }
        check.signedId = referencedId(signature);
        if (check.signedId.isEmpty() || !isSiblingWithId(signature, check.signedId)) {
            check.problem = QStringLiteral("The signature does not refer to the element beside it by its Id.");
            return check;
        }
        registerIds(doc.get(), root);
        ManagerPtr manager = trustManager(trustedCaPems);
        std::unique_ptr<xmlSecDSigCtx, decltype(&xmlSecDSigCtxDestroy)> ctx(xmlSecDSigCtxCreate(manager.get()),
                                                                            xmlSecDSigCtxDestroy);
        if (trustedCaPems.isEmpty()) ctx->keyInfoReadCtx.flags |= XMLSEC_KEYINFO_FLAGS_X509DATA_DONT_VERIFY_CERTS;
        const bool ran = xmlSecDSigCtxVerify(ctx.get(), signature) >= 0;
        if (ctx->signKey) {
            xmlSecKeyDataPtr x509 = xmlSecKeyGetData(ctx->signKey, xmlSecOpenSSLKeyDataX509Id);
            if (x509) check.signer = certFactsOf(xmlSecOpenSSLKeyDataX509GetKeyCert(x509));
        }
        if (!ran) {
            check.problem = trustedCaPems.isEmpty() || ctx->signKey
                                ? QStringLiteral("The signature could not be checked.")
                                : QStringLiteral("The certificate of the signature is not issued by a trusted "
                                                 "authority.");
        } else if (ctx->status != xmlSecDSigStatusSucceeded) {
            check.problem = QStringLiteral("The signature does not match the signed content.");
        } else {
            check.valid = true;
        }
    } catch (const Error& e) {
        check.problem = e.message();
    }
    return check;
}

}  // namespace kq::dfe

/*
 * Shared setup and helpers for the xmlsec code: one-time initialisation of libxml2, xmlsec and its
 * crypto back end, a per-thread slot holding the first xmlsec error, and two tree helpers. Callers
 * run ensureSignLibrary before any xmlsec use. Around each operation they clear the slot with
 * takeSignLibraryError beforehand and read it after a failure.
 */
#include "dfe/SignLibrary.h"

#include "base/Error.h"
#include "dfe/CertProviders.h"

#include <QString>
#include <mutex>
#include <libxml/parser.h>
#include <libxml/valid.h>
#include <xmlsec/base64.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/xmlsec.h>

namespace kq::dfe {

namespace {
// thread_local, so signings on different threads do not mix their messages.
thread_local QString lastError;

// Matches xmlsec's error callback; only the function name and message are kept, as "function:
// message".
void rememberError(const char* file, int line, const char* func, const char* errorObject, const char* errorSubject,
                   int reason, const char* msg) {
    // The first error of a failed call is its cause; the later ones only report the way back up.
    if (lastError.isEmpty())
        lastError = QStringLiteral("%1: %2").arg(QString::fromUtf8(func ? func : ""), QString::fromUtf8(msg ? msg : ""));
}
}  // namespace

QString takeSignLibraryError() {
    QString text = lastError;
    lastError.clear();
    return text;
}

void ensureSignLibrary() {
    static std::once_flag once;
    // `ready` is set inside call_once, so a failed start is never retried and every later call
    // throws.
    static bool ready = false;
    std::call_once(once, [] {
        ensureCryptoProviders();
        xmlInitParser();
        // Short-circuits at the first failing step; xmlSecCheckVersion answers 1 when headers and
        // library agree.
        ready = xmlSecInit() >= 0 && xmlSecCheckVersion() == 1 && xmlSecCryptoAppInit(nullptr) >= 0 &&
                xmlSecCryptoInit() >= 0;
        xmlSecErrorsSetCallback(rememberError);
        // No line breaks inside Base64 values: one "line" longer than any certificate or signature.
        xmlSecBase64SetDefaultLineSize(1 << 24);
    });
    if (!ready) throw Error(QStringLiteral("A biblioteca de assinatura XML (xmlsec com OpenSSL) não iniciou."));
}

// Only attributes named exactly "Id" count. A value that is already registered is left alone, so
// the first element with it, in this pre-order walk, keeps it.
void registerIds(xmlDoc* doc, xmlNode* node) {
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        if (xmlAttr* attr = xmlHasProp(node, BAD_CAST "Id")) {
            // Builds the value from the attribute's text children with entity references
            // substituted.
            xmlChar* value = xmlNodeListGetString(doc, attr->children, 1);
            if (value && !xmlGetID(doc, value)) xmlAddID(nullptr, doc, value, attr);
            xmlFree(value);
        }
        registerIds(doc, node->children);
    }
}

// `next` is read before the child is freed, because unlinking clears its sibling links; text with
// any non-blank character stays.
void removeBlankText(xmlNode* node) {
    xmlNode* child = node->children;
    while (child) {
        xmlNode* next = child->next;
        if (child->type == XML_TEXT_NODE && xmlIsBlankNode(child)) {
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        } else if (child->type == XML_ELEMENT_NODE) {
            removeBlankText(child);
        }
        child = next;
    }
}

}  // namespace kq::dfe

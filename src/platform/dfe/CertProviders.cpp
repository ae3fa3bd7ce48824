#include "dfe/CertProviders.h"

#include <mutex>
#include <openssl/err.h>
#include <openssl/provider.h>

namespace kq::dfe {

void ensureCryptoProviders() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Loading "legacy" explicitly switches off the implicit default provider, so both are loaded.
        OSSL_PROVIDER_load(nullptr, "default");
        OSSL_PROVIDER_load(nullptr, "legacy");
        ERR_clear_error();
    });
}

QString takeOpenSslErrors() {
    QStringList parts;
    while (const unsigned long code = ERR_get_error()) {
        char text[256];
        ERR_error_string_n(code, text, sizeof text);
        parts << QString::fromLatin1(text);
    }
    return parts.join(QStringLiteral("; "));
}

}  // namespace kq::dfe

#include "dfe/CertProviders.h"

#include <cstdlib>
#include <mutex>
#include <openssl/err.h>
#include <openssl/provider.h>

namespace kq::dfe {

void ensureCryptoProviders() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Loading "legacy" explicitly switches off the implicit default provider, so both are loaded.
        static OSSL_PROVIDER* const defaults = OSSL_PROVIDER_load(nullptr, "default");
        static OSSL_PROVIDER* const legacy = OSSL_PROVIDER_load(nullptr, "legacy");
        ERR_clear_error();
        // Each load holds a reference that the library's own clean-up at exit does not drop: given back here,
        // before that clean-up runs (handlers run in the reverse order of their registration).
        std::atexit([] {
            if (legacy) OSSL_PROVIDER_unload(legacy);
            if (defaults) OSSL_PROVIDER_unload(defaults);
        });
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

/*
 * Stores secret settings protected. protectSecret seals the UTF-8 text under the per-user key with
 * the marker as associated data, puts the marker in front and Base64-encodes the result.
 * unprotectSecret reverses this, and passes through any value that does not decode to a marked
 * blob. readSecret and writeSecret wrap both around an IniFile, and readSecret adds the location
 * to errors. Keys are held only in a KeyGuard, which wipes them when it leaves scope.
 */
#include "settings/Secrets.h"

#include "base/Error.h"
#include "settings/IniFile.h"
#include "settings/SecretCipher.h"
#include "settings/SecretKeyFile.h"

#include <QDir>
#include <openssl/crypto.h>

namespace kq::settings {
namespace {

// Marks the protected form and is bound into the tag as associated data.
const QByteArray kMagic = QByteArrayLiteral("KQS\x01");

// Answers the decoded bytes only for strict Base64 that starts with the marker and has room for a
// nonce and tag after it. Anything else, such as an old clear password, counts as unprotected.
std::optional<QByteArray> decodedProtected(const QString& storedValue) {
    const auto result = QByteArray::fromBase64Encoding(storedValue.trimmed().toLatin1(),
                                                       QByteArray::AbortOnBase64DecodingErrors);
    if (!result) return std::nullopt;
    const QByteArray& decoded = result.decoded;
    if (!decoded.startsWith(kMagic) || decoded.size() < kMagic.size() + secretcipher::kNonceSize + secretcipher::kTagSize)
        return std::nullopt;
    return decoded;
}

// Keys do not linger in freed memory.
struct KeyGuard {
    QByteArray key;
    ~KeyGuard() { OPENSSL_cleanse(key.data(), size_t(key.size())); }
};

}  // namespace

bool isProtected(const QString& storedValue) {
    return decodedProtected(storedValue).has_value();
}

#ifndef Q_OS_WIN

QString protectSecret(const QString& clearText) {
    const KeyGuard guard{secretkey::loadOrCreate()};
    const QByteArray sealed = kMagic + secretcipher::seal(guard.key, kMagic, clearText.toUtf8());
    return QString::fromLatin1(sealed.toBase64());
}

QString unprotectSecret(const QString& storedValue) {
    const auto decoded = decodedProtected(storedValue);
    if (!decoded) return storedValue;
    // Uses load, not loadOrCreate: a key made now could never open a value sealed under an earlier
    // one.
    const KeyGuard guard{secretkey::load()};
    auto plain = secretcipher::open(guard.key, kMagic, decoded->mid(kMagic.size()));
    if (!plain)
        throw Error(QStringLiteral("A senha protegida não pode ser lida: foi gravada por outro usuário ou "
                                   "computador, ou foi alterada. Digite-a de novo."));
    const QString clear = QString::fromUtf8(*plain);
    // The UTF-8 bytes are wiped once the QString has been built from them.
    OPENSSL_cleanse(plain->data(), size_t(plain->size()));
    return clear;
}

#else

// NOT BUILT FOR WINDOWS YET: the Windows build is to use CryptProtectData/CryptUnprotectData with
// CRYPTPROTECT_UI_FORBIDDEN under the same marker.
QString protectSecret(const QString&) {
    throw Error(QStringLiteral("Proteção de senhas ainda não disponível nesta versão para Windows"));
}

QString unprotectSecret(const QString& storedValue) {
    if (!isProtected(storedValue)) return storedValue;
    throw Error(QStringLiteral("Proteção de senhas ainda não disponível nesta versão para Windows"));
}

#endif

QString readSecret(const IniFile& ini, const QString& section, const QString& key, const QString& defaultValue) {
    if (!ini.valueExists(section, key)) return defaultValue;
    const QString stored = ini.readString(section, key);
    try {
        return unprotectSecret(stored);
    } catch (const Error& e) {
        // Rethrown with section, key and file, since unprotectSecret alone cannot tell the user
        // which value to type again.
        throw Error(QStringLiteral("[%1] %2 no arquivo %3: %4")
                        .arg(section, key, QDir::toNativeSeparators(ini.path()), e.message()));
    }
}

void writeSecret(IniFile& ini, const QString& section, const QString& key, const QString& value) {
    ini.writeString(section, key, protectSecret(value));
}

}  // namespace kq::settings

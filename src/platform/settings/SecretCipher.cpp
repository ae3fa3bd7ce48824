/*
 * Wraps OpenSSL's AES-256-GCM in two calls. seal draws a fresh nonce, authenticates the associated
 * data, encrypts, and answers nonce, ciphertext and tag in one array. open splits that same layout
 * and answers nothing unless the tag verifies. Each call makes its own cipher context, and the
 * unique_ptr frees it on every path, including throws, so the calls share no state.
 */
#include "settings/SecretCipher.h"

#include "base/Error.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace kq::settings::secretcipher {
namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Throws instead of answering a null context, so callers use ctx.get() without checking.
CipherContext newContext() {
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx) throw Error(QStringLiteral("Sem memória para a cifra de senhas"));
    return ctx;
}

const unsigned char* bytes(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}

unsigned char* bytes(QByteArray& data) {
    return reinterpret_cast<unsigned char*>(data.data());
}

// OpenSSL takes the key pointer without a length, so any size other than kKeySize is refused here
// before it is read.
void checkKey(const QByteArray& key) {
    if (key.size() != kKeySize) throw Error(QStringLiteral("A chave de proteção de senhas não tem %1 bytes").arg(kKeySize));
}

}  // namespace

// Throws when the generator reports failure, so a nonce or key is never left as the zero bytes the
// array starts with.
QByteArray randomBytes(int count) {
    QByteArray out(count, '\0');
    if (RAND_bytes(bytes(out), count) != 1) throw Error(QStringLiteral("O gerador de números aleatórios falhou"));
    return out;
}

QByteArray seal(const QByteArray& key, const QByteArray& associatedData, const QByteArray& plain) {
    checkKey(key);
    const QByteArray nonce = randomBytes(kNonceSize);
    QByteArray cipher(plain.size() + 16, '\0');
    QByteArray tag(kTagSize, '\0');
    int length = 0;
    int total = 0;
    const CipherContext ctx = newContext();
    // Each step runs only when the one before returned 1, and the nonce length must be set before
    // the key and nonce are given. The update with a null output feeds associated data, which is
    // authenticated but not encrypted. The comma expression saves the update's length in total
    // before Final overwrites length. Example: 5 plaintext bytes give total 5 and Final adds 0, so
    // the result is 12 + 5 + 16 = 33 bytes.
    const bool ok =
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1
        && EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(nonce)) == 1
        && EVP_EncryptUpdate(ctx.get(), nullptr, &length, bytes(associatedData), int(associatedData.size())) == 1
        && EVP_EncryptUpdate(ctx.get(), bytes(cipher), &length, bytes(plain), int(plain.size())) == 1
        && (total = length, EVP_EncryptFinal_ex(ctx.get(), bytes(cipher) + total, &length) == 1)
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag.data()) == 1;
    if (!ok) throw Error(QStringLiteral("Não foi possível cifrar a senha (OpenSSL)"));
    cipher.resize(total + length);
    return nonce + cipher + tag;
}

std::optional<QByteArray> open(const QByteArray& key, const QByteArray& associatedData, const QByteArray& sealed) {
    checkKey(key);
    // Anything shorter than 28 bytes cannot hold a nonce and a tag, so it answers nothing without
    // calling OpenSSL.
    if (sealed.size() < kNonceSize + kTagSize) return std::nullopt;
    const QByteArray nonce = sealed.left(kNonceSize);
    const QByteArray cipher = sealed.mid(kNonceSize, sealed.size() - kNonceSize - kTagSize);
    QByteArray tag = sealed.right(kTagSize);
    QByteArray plain(cipher.size() + 16, '\0');
    int length = 0;
    int total = 0;
    const CipherContext ctx = newContext();
    // The tag is set before DecryptFinal, which is where GCM compares it. A mismatch makes Final
    // fail, so unverified bytes in plain are never returned.
    const bool ok =
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1
        && EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(nonce)) == 1
        && EVP_DecryptUpdate(ctx.get(), nullptr, &length, bytes(associatedData), int(associatedData.size())) == 1
        && EVP_DecryptUpdate(ctx.get(), bytes(plain), &length, bytes(cipher), int(cipher.size())) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1
        && (total = length, EVP_DecryptFinal_ex(ctx.get(), bytes(plain) + total, &length) == 1);
    if (!ok) return std::nullopt;
    plain.resize(total + length);
    return plain;
}

}  // namespace kq::settings::secretcipher

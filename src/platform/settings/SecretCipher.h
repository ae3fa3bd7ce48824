#pragma once

#include <QByteArray>
#include <optional>

namespace kq::settings::secretcipher {

inline constexpr int kKeySize = 32;
inline constexpr int kNonceSize = 12;
inline constexpr int kTagSize = 16;

// AES-256-GCM under `key` (kKeySize bytes) with a fresh random nonce; answers nonce | ciphertext | tag.
QByteArray seal(const QByteArray& key, const QByteArray& associatedData, const QByteArray& plain);
// The inverse of seal; nothing when the tag does not verify (another key, changed bytes, wrong data).
std::optional<QByteArray> open(const QByteArray& key, const QByteArray& associatedData, const QByteArray& sealed);

QByteArray randomBytes(int count);

}  // namespace kq::settings::secretcipher

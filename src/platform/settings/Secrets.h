#pragma once

#include <QString>

namespace kq::settings {

class IniFile;

// Passwords and tokens kept in a settings file are stored protected: Base64 of a marker, a random nonce,
// the AES-256-GCM ciphertext and its tag, under a random per-user key (see SecretKeyFile.h). A value without
// the marker is a clear value written before protection existed: it is read as it stands and stored
// protected at the next write.
// Off Windows only: the Windows build is meant to use the system's per-user data protection and, until it
// is written, throws kq::Error when protecting or reading a protected value.

// The clear text of the value; `defaultValue` when the key is missing. Throws kq::Error naming the file,
// section and key when a protected value cannot be read (another user's or computer's key, changed bytes).
QString readSecret(const IniFile& ini, const QString& section, const QString& key, const QString& defaultValue = {});
// Always writes the protected form.
void writeSecret(IniFile& ini, const QString& section, const QString& key, const QString& value);

// Whether a stored value carries the protected form's marker.
bool isProtected(const QString& storedValue);
QString protectSecret(const QString& clearText);
// Throws kq::Error (without naming where the value came from) when the value cannot be read.
QString unprotectSecret(const QString& storedValue);

}  // namespace kq::settings

#pragma once

#include <QByteArray>
#include <QString>

namespace kq::settings::secretkey {

// The per-user file holding the random key that protects secret settings: $KQ_SECRET_KEY_FILE when set,
// otherwise "KQFerramentas/secret.key" under the user's configuration folder.
QString keyFilePath();

// The key, created on first use (a new folder 0700, the file 0600, never replacing a file another process
// created at the same moment). Throws kq::Error when the file cannot be made or holds no valid key.
QByteArray loadOrCreate();
// The key when its file exists; throws kq::Error when it is missing or invalid.
QByteArray load();

}  // namespace kq::settings::secretkey

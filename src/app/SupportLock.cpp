/*
 * Decides the support page's lock state from the login file or a typed code, each compared with
 * the access code given at construction.
 */
#include "app/SupportLock.h"

#include "settings/IniFile.h"
#include "settings/ProgramPaths.h"
#include "settings/Scramble.h"

namespace kq::app {

SupportLock::SupportLock(QString accessCode, int loginFileKey)
    : accessCode_(std::move(accessCode)), loginFileKey_(loginFileKey) {}

bool SupportLock::tryLoginFile() {
    if (!settings::loginFileExists()) return false;
    const settings::IniFile login(settings::loginFilePath());
    const QString scrambled = login.readString(QStringLiteral("LOGIN"), QStringLiteral("PASS"), QString());
    // A missing or empty PASS is rejected before any unscrambling.
    if (scrambled.isEmpty() || settings::fDesCriptografa(scrambled, loginFileKey_) != accessCode_) return false;
    state_ = Page2Lock::UnlockedByLoginFile;
    return true;
}

bool SupportLock::fValidaZent(const QString& typed) {
    // Only surrounding blanks are forgiven; a wrong code leaves the state unchanged.
    if (typed.trimmed() != accessCode_) return false;
    state_ = Page2Lock::UnlockedByCode;
    return true;
}

}  // namespace kq::app

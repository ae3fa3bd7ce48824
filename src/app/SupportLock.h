#pragma once

#include <QString>

namespace kq::app {

enum class Page2Lock { Locked, UnlockedByCode, UnlockedByLoginFile };

// The support page's lock. The page opens without a question when the login file's "LOGIN"/"PASS",
// unscrambled with the login-file key, equals the access code; otherwise the code is asked in the bottom
// panel. Leaving the page locks it again.
class SupportLock {
public:
    SupportLock(QString accessCode, int loginFileKey);

    // The page became visible: true when the login file unlocked it (nothing to ask).
    bool tryLoginFile();
    // "CONFIRMAR" on the code prompt (fValidaZent): the typed text, trimmed, against the access code.
    bool fValidaZent(const QString& typed);
    void lock() { state_ = Page2Lock::Locked; }

    Page2Lock state() const { return state_; }
    bool panelEnabled() const { return state_ != Page2Lock::Locked; }
    // "ESCONDER (TASK BAR)", "GERADOR DE VERSÕES", "AMBIENTE XHARBOUR"
    bool loginFileButtonsEnabled() const { return state_ == Page2Lock::UnlockedByLoginFile; }

private:
    QString accessCode_;
    int loginFileKey_;
    Page2Lock state_ = Page2Lock::Locked;
};

}  // namespace kq::app

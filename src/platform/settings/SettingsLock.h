#pragma once

#include <QString>
#include <memory>

namespace kq::settings {

// An exclusive lock between processes on a settings file, held while the object lives: the lock file
// "<file>.lock" beside it (created on first use and left in place). The wait ends when the holder is done;
// a holder that dies releases the lock with its process. Throws kq::Error naming the file when the lock
// cannot be taken.
class SettingsLock {
public:
    explicit SettingsLock(const QString& settingsPath);
    ~SettingsLock();
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;

    static QString lockPath(const QString& settingsPath) { return settingsPath + QStringLiteral(".lock"); }

private:
    struct Held;
    std::unique_ptr<Held> held_;
};

}  // namespace kq::settings

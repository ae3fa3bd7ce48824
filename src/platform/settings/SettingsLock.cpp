/*
 * Takes an exclusive lock between processes on a settings file's companion lock file, held for the
 * lifetime of a SettingsLock. Off Windows it opens the lock file and blocks on flock, and the
 * destructor releases the lock by closing the descriptor. On Windows a QLockFile waits up to
 * thirty seconds. Held stays behind a unique_ptr so the header needs neither platform's types.
 */
#include "settings/SettingsLock.h"

#include "base/Error.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <QLockFile>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace kq::settings {

namespace {

[[noreturn]] void cannotLock(const QString& settingsPath, const QString& why) {
    throw Error(QStringLiteral("Não foi possível travar o arquivo de configuração %1 para gravá-lo (%2): %3")
                    .arg(QDir::toNativeSeparators(settingsPath), QDir::toNativeSeparators(SettingsLock::lockPath(settingsPath)), why));
}

}  // namespace

#ifndef Q_OS_WIN

// A lock of the kernel on the open lock file: fair among waiters, and gone with the process that held it.
struct SettingsLock::Held {
    int fd = -1;
};

SettingsLock::SettingsLock(const QString& settingsPath) : held_(std::make_unique<Held>()) {
    const QByteArray path = QFile::encodeName(lockPath(settingsPath));
    held_->fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (held_->fd < 0) cannotLock(settingsPath, QString::fromLocal8Bit(std::strerror(errno)));
    int result;
    // flock is retried when a signal interrupts the wait. Any other failure closes the descriptor
    // before throwing, because no destructor runs for a constructor that throws.
    do {
        result = ::flock(held_->fd, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        ::close(held_->fd);
        cannotLock(settingsPath, why);
    }
}

SettingsLock::~SettingsLock() {
    ::close(held_->fd);  // releases the lock
}

#else

struct SettingsLock::Held {
    explicit Held(const QString& path) : lock(path) {}
    QLockFile lock;
};

SettingsLock::SettingsLock(const QString& settingsPath) : held_(std::make_unique<Held>(lockPath(settingsPath))) {
    constexpr int kWaitMilliseconds = 30000;
    if (!held_->lock.tryLock(kWaitMilliseconds)) cannotLock(settingsPath, QStringLiteral("em uso por outro programa"));
}

SettingsLock::~SettingsLock() = default;

#endif

}  // namespace kq::settings

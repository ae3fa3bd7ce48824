/*
 * Sets up and tears down the temporary program installation that the app tests run against. The
 * constructor writes a small program file with a fixed modification time and registers it as the
 * program path. It then creates folder "c", maps drive C onto it through the settings file beside
 * the program, and points the embedded database engine at a private lock folder. The destructor
 * clears the program path and the drive folders, so the next fixture starts with neither.
 */
#include "AppFixture.h"

#include "base/PathMap.h"
#include "settings/AppSettings.h"
#include "settings/ProgramPaths.h"
#include "settings/Scramble.h"

#include <QDir>
#include <QFile>

namespace kq::test {

namespace {
QString programPathIn(const QTemporaryDir& dir) { return dir.filePath(QStringLiteral("zeZuzurivedaz")); }

// The embedded engine reads its lock folder once per process.
void usePrivateFirebirdLock() {
    // Static, so the folder lives as long as the process does; a folder owned by one fixture would
    // be deleted while the engine still uses it.
    static QTemporaryDir lockFolder;
    qputenv("FIREBIRD_LOCK", QFile::encodeName(lockFolder.path()));
}
}  // namespace

AppFixture::AppFixture() : settings_(programPathIn(dir_) + QStringLiteral(".ini")) {
    QFile program(programPath());
    program.open(QIODevice::WriteOnly);
    program.write("program");
    // The data is flushed before the time is set; a write pushed out afterwards would move the
    // modification time away from programModified().
    program.flush();
    program.setFileTime(programModified(), QFileDevice::FileModificationTime);
    program.close();
    settings::setProgramFilePath(programPath());

    QDir(dir_.path()).mkpath(QStringLiteral("c"));
    usePrivateFirebirdLock();
    settings_.writeString(QStringLiteral("Unidades"), QStringLiteral("C"), path(QStringLiteral("c")));
    // This has to come after the "Unidades" entry is written, since the drive map is built from
    // that entry.
    settings::app::applyDriveMap(settings_);
}

AppFixture::~AppFixture() {
    settings::setProgramFilePath(QString());
    paths::resetDriveFolders();
}

QString AppFixture::path(const QString& relative) const {
    return relative.isEmpty() ? dir_.path() : dir_.filePath(relative);
}

QString AppFixture::makeFolder(const QString& windowsPath) const {
    const QString local = paths::toLocal(windowsPath);
    QDir().mkpath(local);
    return local;
}

void AppFixture::writeLoginFile(const QString& accessCode, int key) const {
    settings::IniFile login(settings::loginFilePath());
    login.writeString(QStringLiteral("LOGIN"), QStringLiteral("PASS"), settings::fCriptografa(accessCode, key));
}

}  // namespace kq::test

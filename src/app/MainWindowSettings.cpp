/*
 * Reads and writes the main window's connection paths in the shared IniFile, choosing defaults by
 * whether a DBF folder is already stored, and passes the access code and login-file key on to the
 * app settings helpers.
 */
#include "app/MainWindowSettings.h"

#include "settings/AppSettings.h"
#include "settings/IniFile.h"

namespace kq::app {

namespace as = kq::settings::app;

ConnectionPaths MainWindowSettings::readAtStart() {
    ConnectionPaths paths;
    paths.dbfFolder = file_.readString(as::kDbfSection, as::kPathKey);
    // A folder of only blanks counts as missing: the default is written back, so later starts take
    // the else branch, and this first start takes the Firebird defaults.
    if (paths.dbfFolder.trimmed().isEmpty()) {
        file_.writeString(as::kDbfSection, as::kPathKey, as::kDefaultDbfFolder);
        paths.dbfFolder = as::kDefaultDbfFolder;
        paths.fdbDatabase = file_.readString(as::kFdbSection, as::kPathKey, as::kDefaultFdbDatabase);
        paths.fdbHost = file_.readString(as::kFdbSection, as::kHostKey, as::kDefaultFdbHost);
    } else {
        // Once a DBF folder is stored, a missing Firebird key reads as empty rather than as its
        // default.
        paths.fdbDatabase = file_.readString(as::kFdbSection, as::kPathKey);
        paths.fdbHost = file_.readString(as::kFdbSection, as::kHostKey);
    }
    return paths;
}

QString MainWindowSettings::dbfFolderForEdit() const { return file_.readString(as::kDbfSection, as::kPathKey); }

QString MainWindowSettings::fdbDatabaseForEdit() const {
    return file_.readString(as::kFdbSection, as::kPathKey, as::kDefaultFdbDatabase);
}

QString MainWindowSettings::fdbHostForEdit() const {
    return file_.readString(as::kFdbSection, as::kHostKey, as::kDefaultFdbHost);
}

void MainWindowSettings::saveDbfFolder(const QString& folder) { file_.writeString(as::kDbfSection, as::kPathKey, folder); }

void MainWindowSettings::saveFirebird(const QString& database, const QString& host) {
    file_.writeString(as::kFdbSection, as::kPathKey, database);
    file_.writeString(as::kFdbSection, as::kHostKey, host);
}

QString MainWindowSettings::accessCode() const { return as::accessCode(file_); }

int MainWindowSettings::loginFileKey() const { return as::loginFileKey(file_); }

}  // namespace kq::app

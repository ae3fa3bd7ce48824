/*
 * Reads and writes the application's INI settings. Secrets go through readSecret and writeSecret,
 * and plain values through the IniFile readers, with a default for an absent key. dbfCodePage
 * checks that the code page name is known, driveFolders keeps only drive-letter keys, and
 * applyDriveMap hands that map to the path mapping.
 */
#include "settings/AppSettings.h"

#include "base/Error.h"
#include "base/PathMap.h"
#include "settings/IniFile.h"
#include "settings/Secrets.h"

#include <QDir>

namespace kq::settings::app {

QString accessCode(const IniFile& ini) {
    return readSecret(ini, kAccessSection, kAccessCodeKey, kDefaultAccessCode);
}

void setAccessCode(IniFile& ini, const QString& code) {
    writeSecret(ini, kAccessSection, kAccessCodeKey, code);
}

int loginFileKey(const IniFile& ini) {
    return ini.readInteger(kAccessSection, kLoginFileKeyKey, kDefaultLoginFileKey);
}

QString firebirdUser(const IniFile& ini) {
    return ini.readString(kFdbSection, kFdbUserKey, kDefaultFdbUser);
}

QString firebirdPassword(const IniFile& ini) {
    return readSecret(ini, kFdbSection, kFdbPasswordKey, kDefaultFdbPassword);
}

void setFirebirdPassword(IniFile& ini, const QString& password) {
    writeSecret(ini, kFdbSection, kFdbPasswordKey, password);
}

QString firebirdCharset(const IniFile& ini) {
    // With no default given, the value is trimmed and upper-cased, so " win1252 " comes back as
    // "WIN1252".
    return ini.readString(kFdbSection, kFdbCharsetKey).trimmed().toUpper();
}

codepage::CodePage dbfCodePage(const IniFile& ini) {
    QString name = ini.readString(kDbfSection, kDbfCodePageKey, kDefaultDbfCodePage);
    // A key that is present but blank also falls back to the default.
    if (name.trimmed().isEmpty()) name = kDefaultDbfCodePage;
    const auto page = codepage::fromName(name);
    if (!page) {
        throw Error(QStringLiteral("Página de código \"%1\" desconhecida em [%2] %3 do arquivo %4 (use, por exemplo, "
                                   "1252 ou 850)")
                        .arg(name, kDbfSection, kDbfCodePageKey, QDir::toNativeSeparators(ini.path())));
    }
    return *page;
}

QMap<QChar, QString> driveFolders(const IniFile& ini) {
    QMap<QChar, QString> folders;
    for (const QString& key : ini.keys(kDriveSection)) {
        // Only single ASCII letters count as keys: "d" is kept, but "D1" or an accented letter is
        // skipped. Keys are upper-cased, so if both "d" and "D" appear, the one read later wins.
        if (key.size() != 1 || !key[0].isLetter() || key[0].unicode() >= 0x80) continue;
        const QString folder = ini.readString(kDriveSection, key);
        // A drive with an empty folder is left out of the map.
        if (!folder.isEmpty()) folders.insert(key[0].toUpper(), folder);
    }
    return folders;
}

void applyDriveMap(const IniFile& ini) {
    const QMap<QChar, QString> folders = driveFolders(ini);
    for (auto it = folders.cbegin(); it != folders.cend(); ++it) paths::setDriveFolder(it.key(), it.value());
}

}  // namespace kq::settings::app

#pragma once

#include "base/CodePages.h"

#include <QMap>
#include <QString>

namespace kq::settings {
class IniFile;
}

// The named settings of the program settings file: where each lives (section, key), its value when the key
// is missing, and readers for those that need more than readString.
namespace kq::settings::app {

// Connection paths. The start-up step writes the DBF folder default when the value is empty or missing; the
// two Firebird defaults apply only on that first start.
inline const QString kDbfSection = QStringLiteral("CaminhoDBF");
inline const QString kFdbSection = QStringLiteral("CaminhoFDB");
inline const QString kPathKey = QStringLiteral("cam");
inline const QString kHostKey = QStringLiteral("host");
inline const QString kDefaultDbfFolder = QStringLiteral("C:\\KQ\\ESTOQUE");
// The database file itself: a folder cannot be opened as a database.
inline const QString kDefaultFdbDatabase = QStringLiteral("C:\\KQ\\ESTOQUE\\NFCE\\BD\\NFCE.FDB");
inline const QString kDefaultFdbHost = QStringLiteral("LOCALHOST");

// Code page of DBF tables whose header carries no code-page mark: any name codepage::fromName accepts.
inline const QString kDbfCodePageKey = QStringLiteral("codepage");
inline const QString kDefaultDbfCodePage = QStringLiteral("1252");

// Firebird login and connection character set ("NONE", "WIN1252", "UTF8"; empty for the database's own).
// The password is stored protected (Secrets.h); its default is the suite's installation password.
inline const QString kFdbUserKey = QStringLiteral("user");
inline const QString kDefaultFdbUser = QStringLiteral("SYSDBA");
inline const QString kFdbPasswordKey = QStringLiteral("senha");
inline const QString kDefaultFdbPassword = QStringLiteral("tunebrick");
inline const QString kFdbCharsetKey = QStringLiteral("charset");

// The support access code that opens the second page of the main window. Stored protected when the program
// saves it; a clear value written by hand is read as well.
inline const QString kAccessSection = QStringLiteral("Acesso");
inline const QString kAccessCodeKey = QStringLiteral("Codigo");
inline const QString kDefaultAccessCode = QStringLiteral("RADU4170@");
// The shift key of the login file's "PASS" value. It must equal the key of the program that writes
// "KQLogin.INI", and that value is recorded nowhere in this program, so it is a setting; 7 is only the value
// assumed until a site sets the real one.
inline const QString kLoginFileKeyKey = QStringLiteral("ChaveLogin");
inline constexpr int kDefaultLoginFileKey = 7;

// Off Windows: one key per drive letter ("C=/srv/kq/c"), the folder that stands for that drive.
inline const QString kDriveSection = QStringLiteral("Unidades");

QString accessCode(const IniFile& ini);
void setAccessCode(IniFile& ini, const QString& code);
int loginFileKey(const IniFile& ini);

QString firebirdUser(const IniFile& ini);
QString firebirdPassword(const IniFile& ini);
void setFirebirdPassword(IniFile& ini, const QString& password);
// Upper case; empty for the database's own character set.
QString firebirdCharset(const IniFile& ini);

// Throws kq::Error naming the setting when its value is no code page this program knows.
codepage::CodePage dbfCodePage(const IniFile& ini);

// Drive letter (upper case) -> folder, as the "Unidades" section holds them; other keys are ignored.
QMap<QChar, QString> driveFolders(const IniFile& ini);
// Gives kq::paths those drive folders.
void applyDriveMap(const IniFile& ini);

}  // namespace kq::settings::app

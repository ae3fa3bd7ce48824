/*
 * Tests the application settings accessors in app, which read values from an IniFile. The cases
 * cover built-in defaults when the file is missing, values read from the file, secrets stored in
 * protected form, the error for an unknown code page, and the drive-letter map. initTestCase
 * points KQ_SECRET_KEY_FILE into the temporary folder before any test runs. init deletes the INI
 * file so each test starts without one.
 */
#include "TestFiles.h"
#include "base/Error.h"
#include "base/PathMap.h"
#include "settings/AppSettings.h"
#include "settings/IniFile.h"
#include "settings/Secrets.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kq::settings;
using kq::codepage::CodePage;
using kq::test::writeFile;

class TestAppSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // The key path lies inside the test's temporary folder, so protecting and reading secrets
        // here never uses a key outside it.
        qputenv("KQ_SECRET_KEY_FILE", QFile::encodeName(dir_.filePath(QStringLiteral("key/secret.key"))));
    }
    void init() {
        path_ = dir_.filePath(QStringLiteral("KQFerramentas.ini"));
        QFile::remove(path_);
    }

    void defaultsWhenMissing() {
        const IniFile ini(path_);
        QCOMPARE(app::accessCode(ini), QStringLiteral("RADU4170@"));
        QCOMPARE(app::loginFileKey(ini), 7);
        QCOMPARE(app::firebirdUser(ini), QStringLiteral("SYSDBA"));
        QCOMPARE(app::firebirdPassword(ini), QStringLiteral("tunebrick"));
        QCOMPARE(app::firebirdCharset(ini), QString());
        QCOMPARE(app::dbfCodePage(ini), CodePage::Cp1252);
        QVERIFY(app::driveFolders(ini).isEmpty());
        // Reading defaults must not create the file.
        QVERIFY(!ini.exists());
        QCOMPARE(ini.readString(app::kFdbSection, app::kPathKey, app::kDefaultFdbDatabase),
                 QStringLiteral("C:\\KQ\\ESTOQUE\\NFCE\\BD\\NFCE.FDB"));
    }

    void valuesFromTheFile() {
        QVERIFY(writeFile(path_, "[Acesso]\r\nCodigo=SUPORTE1@\r\nChaveLogin=11\r\n"
                                 "[CaminhoFDB]\r\nuser=KQ\r\nsenha=masterkey\r\ncharset= win1252 \r\n"
                                 "[CaminhoDBF]\r\ncodepage=PT850\r\n"));
        const IniFile ini(path_);
        QCOMPARE(app::accessCode(ini), QStringLiteral("SUPORTE1@"));
        QCOMPARE(app::loginFileKey(ini), 11);
        QCOMPARE(app::firebirdUser(ini), QStringLiteral("KQ"));
        QCOMPARE(app::firebirdPassword(ini), QStringLiteral("masterkey"));
        // The charset is trimmed and upper-cased (" win1252 " becomes "WIN1252"), and the code
        // page name PT850 maps to Cp850.
        QCOMPARE(app::firebirdCharset(ini), QStringLiteral("WIN1252"));
        QCOMPARE(app::dbfCodePage(ini), CodePage::Cp850);
    }

    void secretsAreSavedProtected() {
        IniFile ini(path_);
        app::setFirebirdPassword(ini, QStringLiteral("nova-senha"));
        app::setAccessCode(ini, QStringLiteral("CODIGO9@"));
        QFile file(path_);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The plain values must not appear in the file's bytes. The stored password is in
        // protected form, and the accessors give back the plain values.
        QVERIFY(!bytes.contains("nova-senha"));
        QVERIFY(!bytes.contains("CODIGO9@"));
        QVERIFY(isProtected(ini.readString(app::kFdbSection, app::kFdbPasswordKey)));
        QCOMPARE(app::firebirdPassword(ini), QStringLiteral("nova-senha"));
        QCOMPARE(app::accessCode(ini), QStringLiteral("CODIGO9@"));
    }

    void unknownCodePageIsNamed() {
        QVERIFY(writeFile(path_, "[CaminhoDBF]\r\ncodepage=9999\r\n"));
        const IniFile ini(path_);
        try {
            app::dbfCodePage(ini);
            QFAIL("an unknown code page was accepted");
        } catch (const kq::Error& e) {
            // The message must name both the bad value and the key, so the user can find the entry
            // to change.
            QVERIFY2(e.message().contains(QStringLiteral("9999")) && e.message().contains(QStringLiteral("codepage")),
                     qPrintable(e.message()));
        }
    }

    void driveMap() {
        const QString cFolder = dir_.filePath(QStringLiteral("drive-c"));
        QVERIFY(QDir().mkpath(cFolder + QStringLiteral("/KQ/Estoque")));
        // Single-letter keys are accepted in either case ("c" becomes 'C'); "XY" and "1" are not
        // drive letters and are left out of the map.
        QVERIFY(writeFile(path_,
                          "[Unidades]\r\nc=" + QFile::encodeName(cFolder) + "\r\nD=/srv/kq/d\r\nXY=/ignored\r\n1=/ignored\r\n"));
        const IniFile ini(path_);
        const QMap<QChar, QString> expected{{QLatin1Char('C'), cFolder}, {QLatin1Char('D'), QStringLiteral("/srv/kq/d")}};
        QCOMPARE(app::driveFolders(ini), expected);
        app::applyDriveMap(ini);
        // The map applied globally is looked up without regard to letter case.
        QCOMPARE(kq::paths::driveFolder(QLatin1Char('d')), QStringLiteral("/srv/kq/d"));
#ifndef Q_OS_WIN
        // The folder was created as KQ/Estoque, so mapping the upper-case Windows path must
        // resolve to the spelling found on disk.
        QCOMPARE(kq::paths::toLocal(QStringLiteral("C:\\KQ\\ESTOQUE")), cFolder + QStringLiteral("/KQ/Estoque"));
#endif
        // Drive folders are process-wide state and are cleared so later tests do not inherit this
        // map.
        kq::paths::resetDriveFolders();
    }

private:
    QTemporaryDir dir_;
    QString path_;
};

QTEST_GUILESS_MAIN(TestAppSettings)
#include "tst_appsettings.moc"

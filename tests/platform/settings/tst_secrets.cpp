/*
 * Exercises the value protection behind writeSecret and readSecret on Unix builds, with the key
 * file moved into a temporary folder through KQ_SECRET_KEY_FILE. The tests cover how the key file
 * is created and guarded, and that values round-trip through an IniFile without appearing in
 * clear. They also check that clear values stay readable. A changed value, a different key, a
 * missing or short key and a key readable by others must each raise kq::Error naming the setting
 * or the key file.
 */
#include "base/Error.h"
#include "settings/IniFile.h"
#include "settings/SecretKeyFile.h"
#include "settings/Secrets.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace kq::settings;

class TestSecrets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
#ifdef Q_OS_WIN
        QSKIP("the Windows build protects secrets with the system's data protection");
#endif
        QVERIFY(dir_.isValid());
        keyPath_ = dir_.filePath(QStringLiteral("config/kq/secret.key"));
        // Set before any test runs, since each protect or unprotect call follows whatever this
        // variable names at that moment, as valueOfAnotherKeyIsRefused shows.
        qputenv("KQ_SECRET_KEY_FILE", QFile::encodeName(keyPath_));
    }
    // The key file persists across tests, but the INI is deleted each time so every test starts
    // with no settings file.
    void init() { iniPath_ = dir_.filePath(QStringLiteral("KQFerramentas.ini")); QFile::remove(iniPath_); }

    void keyFileIsPrivate() {
        // Removing the key makes the first writeSecret create it, together with its folder.
        QFile::remove(keyPath_);
        IniFile ini(iniPath_);
        writeSecret(ini, QStringLiteral("Certificado"), QStringLiteral("Senha"), QStringLiteral("x"));
        const QFileInfo key(keyPath_);
        QVERIFY(key.exists());
        QCOMPARE(key.size(), 32);
        QCOMPARE(modeOf(keyPath_), 0600);
        QCOMPARE(modeOf(key.absolutePath()), 0700);
        QVERIFY(QDir(key.absolutePath()).entryList(QDir::Files).size() == 1);  // no temporary left behind
    }

    void roundTrip_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("password") << "tunebrick";
        QTest::newRow("empty") << "";
        QTest::newRow("ini characters") << " a=b; c,\"d\" ";
        QTest::newRow("beyond Windows-1252") << "AÇÃO € Жук";
        QTest::newRow("long") << QString(500, QLatin1Char('x'));
    }
    void roundTrip() {
        QFETCH(QString, value);
        IniFile ini(iniPath_);
        writeSecret(ini, QStringLiteral("CaminhoFDB"), QStringLiteral("senha"), value);
        const QString stored = ini.readString(QStringLiteral("CaminhoFDB"), QStringLiteral("senha"));
        QVERIFY(isProtected(stored));
        // The shortest trimmed values are skipped because a text of one or two characters could
        // occur in the Base64 by chance.
        if (value.trimmed().size() > 2) QVERIFY(!readAll().contains(value.trimmed().toUtf8()));
        // Section and key are given in other letter cases on purpose: the lookup must still find
        // them.
        QCOMPARE(readSecret(ini, QStringLiteral("caminhofdb"), QStringLiteral("SENHA")), value);
    }

    void sameValueIsStoredDifferentlyEachTime() {
        QCOMPARE_NE(protectSecret(QStringLiteral("tunebrick")), protectSecret(QStringLiteral("tunebrick")));
    }

    void clearValuesAreReadAsClear_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("password") << "tunebrick";
        // Even text made only of Base64 characters must not pass as protected, so isProtected has
        // to check more than the alphabet.
        QTest::newRow("Base64-looking password") << "dHVuZWJyaWNr";
        QTest::newRow("empty") << "";
    }
    void clearValuesAreReadAsClear() {
        QFETCH(QString, stored);
        QFile file(iniPath_);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Certificado]\r\nSenha=" + stored.toUtf8() + "\r\n");
        file.close();
        QVERIFY(!isProtected(stored));
        const IniFile ini(iniPath_);
        // A value that is present wins over the default, even an empty one: the "empty" row
        // expects an empty text, not def.
        QCOMPARE(readSecret(ini, QStringLiteral("Certificado"), QStringLiteral("Senha"), QStringLiteral("def")), stored);
    }

    void missingValueGivesDefault() {
        const IniFile ini(iniPath_);
        QCOMPARE(readSecret(ini, QStringLiteral("CaminhoFDB"), QStringLiteral("senha"), QStringLiteral("tunebrick")),
                 QStringLiteral("tunebrick"));
    }

    void tamperedValueIsRefused_data() {
        QTest::addColumn<int>("offset");  // byte to change in the decoded value; negative counts from the end
        QTest::newRow("nonce") << 5;
        // Offsets follow the decoded layout these rows assume: four leading bytes, a 12-byte nonce
        // from byte 4, the ciphertext from byte 16 and the tag at the end.
        QTest::newRow("ciphertext") << 4 + 12 + 1;
        QTest::newRow("tag") << -1;
    }
    void tamperedValueIsRefused() {
        QFETCH(int, offset);
        QByteArray raw = QByteArray::fromBase64(protectSecret(QStringLiteral("segredo")).toLatin1());
        const int at = offset < 0 ? int(raw.size()) + offset : offset;
        raw[at] = char(raw[at] ^ 0x01);
        const QString stored = QString::fromLatin1(raw.toBase64());
        // The flipped bit leaves the stored form valid, so the refusal must come from checking the
        // contents during the read.
        QVERIFY(isProtected(stored));
        IniFile ini(iniPath_);
        ini.writeString(QStringLiteral("Proxy"), QStringLiteral("Pass"), stored);
        try {
            readSecret(ini, QStringLiteral("Proxy"), QStringLiteral("Pass"));
            QFAIL("a changed protected value was accepted");
        } catch (const kq::Error& e) {
            // The error names the setting as [Section] Key and must not echo the secret.
            QVERIFY2(e.message().contains(QStringLiteral("[Proxy] Pass")), qPrintable(e.message()));
            QVERIFY(!e.message().contains(QStringLiteral("segredo")));
        }
    }

    void valueOfAnotherKeyIsRefused() {
        const QString stored = protectSecret(QStringLiteral("segredo"));
        const QString otherKey = dir_.filePath(QStringLiteral("other/secret.key"));
        qputenv("KQ_SECRET_KEY_FILE", QFile::encodeName(otherKey));
        // Protecting anything under the new path creates that second key file.
        protectSecret(QStringLiteral("creates the other key"));
        QVERIFY_THROWS_EXCEPTION(kq::Error, unprotectSecret(stored));
        // Restoring the variable makes the same stored text readable again, so the value was never
        // damaged, only tied to the first key.
        qputenv("KQ_SECRET_KEY_FILE", QFile::encodeName(keyPath_));
        QCOMPARE(unprotectSecret(stored), QStringLiteral("segredo"));
    }

    void missingOrDamagedKeyIsNamed() {
        const QString stored = protectSecret(QStringLiteral("segredo"));
        const QString damaged = dir_.filePath(QStringLiteral("damaged.key"));
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Five bytes where the key must be 32, as keyFileIsPrivate checks.
        file.write("short");
        file.close();
        for (const QString& path : {damaged, dir_.filePath(QStringLiteral("missing.key"))}) {
            qputenv("KQ_SECRET_KEY_FILE", QFile::encodeName(path));
            try {
                unprotectSecret(stored);
                QFAIL("read without a valid key");
            } catch (const kq::Error& e) {
                QVERIFY2(e.message().contains(QFileInfo(path).fileName()), qPrintable(e.message()));
            }
        }
        QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("missing.key"))));  // reading never makes a key
        qputenv("KQ_SECRET_KEY_FILE", QFile::encodeName(keyPath_));
    }

    // A key file that another user can read protects nothing: it is refused with a message naming it and
    // its permissions, and used again once they are private.
    void keyReadableByOthersIsRefused_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("refused");
        QTest::newRow("0600") << 0600 << false;
        QTest::newRow("0400") << 0400 << false;
        // Any group or other permission bit is refused, while the owner may have read alone (0400)
        // or read and write.
        QTest::newRow("0644") << 0644 << true;
        QTest::newRow("0640") << 0640 << true;
        QTest::newRow("0604") << 0604 << true;
        QTest::newRow("0660") << 0660 << true;
    }
    void keyReadableByOthersIsRefused() {
        QFETCH(int, mode);
        QFETCH(bool, refused);
        const QString stored = protectSecret(QStringLiteral("segredo"));
        QVERIFY(::chmod(QFile::encodeName(keyPath_).constData(), mode_t(mode)) == 0);
        try {
            QCOMPARE(unprotectSecret(stored), QStringLiteral("segredo"));
            QVERIFY2(!refused, "a key readable by others was used");
        } catch (const kq::Error& e) {
            QVERIFY2(refused, qPrintable(e.message()));
            QVERIFY2(e.message().contains(QFileInfo(keyPath_).fileName()) && e.message().contains(QStringLiteral("chmod 600")),
                     qPrintable(e.message()));
        }
        // Puts back the mode keyFileIsPrivate expects, so later rows and tests start from a usable
        // key, and checks that the key reads again.
        QVERIFY(::chmod(QFile::encodeName(keyPath_).constData(), 0600) == 0);
        QCOMPARE(unprotectSecret(stored), QStringLiteral("segredo"));
    }

private:
    static int modeOf(const QString& path) {
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0) return -1;
        // Keeps only the permission bits; -1 tells a failed stat apart from any mode.
        return int(info.st_mode & 0777);
    }
    QByteArray readAll() {
        QFile file(iniPath_);
        // Gives an empty array when the INI file cannot be opened.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
    QString keyPath_;
    QString iniPath_;
};

QTEST_GUILESS_MAIN(TestSecrets)
#include "tst_secrets.moc"

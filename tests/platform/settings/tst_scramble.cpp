/*
 * Pins down the character shift done by fCriptografa and fDesCriptografa, and the code fAsciiToInt
 * reads from each character, including what is lost at the edges of the 32–254 range.
 */
#include "settings/Scramble.h"

#include <QTest>

using kq::settings::fAsciiToInt;
using kq::settings::fCriptografa;
using kq::settings::fDesCriptografa;

class TestScramble : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void characterCode_data() {
        QTest::addColumn<QChar>("character");
        QTest::addColumn<int>("code");
        QTest::newRow("blank") << QChar(32) << 32;
        QTest::newRow("letter") << QChar(u'A') << 65;
        QTest::newRow("254") << QChar(254) << 254;
        // Any code outside 32–254 reads as 255, whether it is a control character, NUL, 255 itself
        // or a character beyond Latin-1.
        QTest::newRow("tab") << QChar(u'\t') << 255;
        QTest::newRow("NUL") << QChar(0) << 255;
        QTest::newRow("255") << QChar(255) << 255;
        QTest::newRow("euro") << QChar(0x20AC) << 255;
    }
    void characterCode() {
        QFETCH(QChar, character);
        QFETCH(int, code);
        QCOMPARE(fAsciiToInt(character), code);
    }

    void unchanged_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("key");
        QTest::newRow("key 0") << "RADU4170@" << 0;
        QTest::newRow("blanks only") << "   " << 7;
        QTest::newRow("empty") << "" << 7;
    }
    void unchanged() {
        QFETCH(QString, text);
        QFETCH(int, key);
        QCOMPARE(fDesCriptografa(text, key), text);
        QCOMPARE(fCriptografa(text, key), text);
    }

    void knownValue() {
        QCOMPARE(fCriptografa(QStringLiteral("RADU4170@"), 7), QStringLiteral("YHK\\;8>7G"));
        QCOMPARE(fDesCriptografa(QStringLiteral("YHK\\;8>7G"), 7), QStringLiteral("RADU4170@"));
        // Blanks inside a text that is not only blanks are shifted like any other character.
        QCOMPARE(fCriptografa(QStringLiteral(" A "), 1), QStringLiteral("!B!"));
    }

    void controlCharacterUnscramblesTo255MinusKey() {
        // 'A' is 65 and 65 − 7 = 58, which is ':'; the tab reads as 255, so it becomes 255 − 7 =
        // 248.
        QCOMPARE(fDesCriptografa(QStringLiteral("A\t"), 7), QString(QChar(u':')) + QChar(255 - 7));
    }

    void roundTrip_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("1") << 1;
        QTest::newRow("7") << 7;
        QTest::newRow("31") << 31;
    }
    void roundTrip() {
        QFETCH(int, key);
        QString text;
        // Stops at 254 − key so every shifted code stays within 32–254; for key 31 the text runs
        // from code 32 to 223.
        for (int code = 32; code <= 254 - key; ++code) text.append(QChar(code));
        QCOMPARE(fDesCriptografa(fCriptografa(text, key), key), text);
    }

    void overflowingCodeComesBackAs255MinusKey() {
        const QString text = QStringLiteral("A") + QChar(250);
        const QString scrambled = fCriptografa(text, 7);
        // 250 + 7 = 257 is kept as it is, beyond Latin-1; reading it back gives 255, and 255 − 7 =
        // 248 rather than 250.
        QCOMPARE(scrambled[1].unicode(), char16_t(257));
        QCOMPARE(fDesCriptografa(scrambled, 7), QStringLiteral("A") + QChar(248));
    }
};

QTEST_APPLESS_MAIN(TestScramble)
#include "tst_scramble.moc"

/*
 * Tests reading a PKCS#12 client file into certificate facts, the errors raised when a file will
 * not open, and a folder store that lists and finds such files. A TestPki over a temporary
 * directory issues each file from a TestPki::Client description. Certificate::fromPkcs12File or
 * CertStore then reads the file back, and each fact is compared with what the description asked
 * for.
 */
#include "TestPki.h"
#include "base/Error.h"
#include "dfe/CertA1.h"
#include "dfe/CertStore.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using kq::dfe::Certificate;
using kq::test::TestPki;

class TestCertFacts : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Made once in initTestCase over dir_, so every client file of the case lands in one folder.
    // openingFails opens files there by name and relies on this.
    std::unique_ptr<TestPki> pki_;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        pki_ = std::make_unique<TestPki>(dir_.path());
    }

    void factsFromPkcs12_data() {
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<bool>("legacy");
        QTest::addColumn<bool>("octetString");
        QTest::addColumn<int>("serial");
        QTest::newRow("cnpj as octet string") << "12345678000195" << false << true << 0x1A2B;
        QTest::newRow("cnpj as printable string") << "11222333000181" << false << false << 0x0FFF;
        QTest::newRow("no cnpj") << "" << false << true << 0x77;
        QTest::newRow("legacy RC2-40 file") << "98765432000110" << true << true << 0x123456;
    }
    void factsFromPkcs12() {
        QFETCH(QString, cnpj);
        QFETCH(bool, legacy);
        QFETCH(bool, octetString);
        QFETCH(int, serial);
        TestPki::Client client;
        // Each row's file is named after its tag, with spaces turned to underscores, e.g. "no
        // cnpj" gives "no_cnpj.pfx", so rows never overwrite each other's files.
        client.fileName = QStringLiteral("%1.pfx").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
        client.companyName = QStringLiteral("TRANSPORTES AÇAÍ LTDA");
        client.cnpj = cnpj;
        client.legacyRc2 = legacy;
        client.cnpjAsOctetString = octetString;
        client.serial = serial;
        const QString pfx = pki_->makeClient(client);

        const Certificate cert = Certificate::fromPkcs12File(pfx, client.password);
        QVERIFY(!cert.isNull());
        const auto& facts = cert.facts();
        // Whole bytes, as the Windows store shows serial numbers.
        QString hex = QString::number(serial, 16).toUpper();
        // An odd digit count gets a leading zero, so whole bytes show: 0x0FFF prints as "FFF" and
        // is expected as "0FFF", while 0x1A2B stays "1A2B".
        if (hex.size() % 2) hex.prepend(QLatin1Char('0'));
        QCOMPARE(facts.serialNumber, hex);
        // The "no cnpj" row expects an empty CNPJ, not an error.
        QCOMPARE(facts.cnpj, cnpj);
        QCOMPARE(facts.companyName, client.companyName);
        QVERIFY2(facts.subject.contains(QStringLiteral("CN=TRANSPORTES AÇAÍ LTDA")), qPrintable(facts.subject));
        QCOMPARE(facts.certifyingAuthority, QStringLiteral("AC KQ TESTE"));
        QVERIFY(facts.issuer.contains(QStringLiteral("CN=AC KQ TESTE")));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QVERIFY(facts.validFrom <= now.addSecs(60));
        // validFrom may be at most a minute past the test clock, and validUntil is expected about
        // thirty days out, with a day's slack either way.
        QVERIFY(facts.validUntil > now.addDays(29) && facts.validUntil < now.addDays(31));
        QVERIFY(cert.certificatePem().startsWith("-----BEGIN CERTIFICATE-----"));
    }

    void openingFails_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expected");
        QTest::newRow("wrong password") << "good.pfx" << "errada" << "senha não abre";
        QTest::newRow("missing file") << "absent.pfx" << "1234" << "Não foi possível ler o arquivo de certificado";
        QTest::newRow("not pkcs12") << "ca.pem" << "1234" << "não é um arquivo PKCS#12";
    }
    void openingFails() {
        QFETCH(QString, fileName);
        QFETCH(QString, password);
        QFETCH(QString, expected);
        TestPki::Client client;
        client.fileName = QStringLiteral("good.pfx");
        client.companyName = QStringLiteral("EMPRESA");
        client.cnpj = QStringLiteral("12345678000195");
        // good.pfx is issued before every row, so the wrong-password row has a real file to fail
        // on. The not-PKCS#12 row expects ca.pem in the same folder.
        pki_->makeClient(client);
        try {
            Certificate::fromPkcs12File(dir_.filePath(fileName), password);
            QFAIL("the certificate opened");
        } catch (const kq::Error& e) {
            QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
            QVERIFY2(e.message().contains(fileName), qPrintable(e.message()));
            // The message must name the file and must never echo the wrong password back.
            QVERIFY(!e.message().contains(QStringLiteral("errada")));
        }
    }

    // The per-user folder that stands in for the Windows store: every file listed, found by serial.
    void storeFolder() {
        // A folder of its own, so the store sees only the three files made here and none of
        // dir_'s.
        QTemporaryDir storeDir;
        TestPki pki(storeDir.path());
        TestPki::Client a;
        a.fileName = QStringLiteral("a.pfx");
        a.companyName = QStringLiteral("ALFA LTDA");
        a.cnpj = QStringLiteral("12345678000195");
        a.serial = 0xA1;
        // b copies a but has the .p12 extension and no CNPJ. c copies a with another password, so
        // c alone fails to open with "1234".
        TestPki::Client b = a;
        b.fileName = QStringLiteral("b.p12");
        b.companyName = QStringLiteral("BETA LTDA");
        b.cnpj.clear();
        b.serial = 0xB2;
        TestPki::Client c = a;
        c.fileName = QStringLiteral("c.pfx");
        c.password = QStringLiteral("outra");
        c.serial = 0xC3;
        pki.makeClient(a);
        pki.makeClient(b);
        pki.makeClient(c);

        const kq::dfe::CertStore store(storeDir.path());
        const auto entries = store.entries(QStringLiteral("1234"));
        // The file that will not open still gets an entry, holding a problem text, so all three
        // are listed in the order a, b, c.
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries[0].facts.companyName, QStringLiteral("ALFA LTDA"));
        QCOMPARE(entries[1].facts.cnpj, QString());
        QVERIFY(entries[2].problem.contains(QStringLiteral("senha")));
        // Lookup by serial ignores case: "b2" finds the 0xB2 file.
        QCOMPARE(store.find(QStringLiteral("b2"), QStringLiteral("1234")).facts().companyName,
                 QStringLiteral("BETA LTDA"));
        // Finding the file whose password does not open it throws; it does not return the entry.
        QVERIFY_THROWS_EXCEPTION(kq::Error, store.find(QStringLiteral("C3"), QStringLiteral("1234")));
        QVERIFY(kq::dfe::CertStore::defaultFolder().endsWith(QStringLiteral("KQFerramentas/certificados")));
    }
};

QTEST_GUILESS_MAIN(TestCertFacts)
#include "tst_cert_facts.moc"

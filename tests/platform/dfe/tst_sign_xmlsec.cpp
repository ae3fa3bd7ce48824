/*
 * Checks enveloped XML signing (signEnveloped) and the project's verifier (verifySignature)
 * against the external xmlsec1 program, using a throwaway PKI built in a temporary folder.
 * initTestCase makes a test CA and an A1 client certificate, then each slot signs the fixed event
 * and checks the result with xmlsec1, with verifySignature, or with both. The slots cover the
 * layout of the signed output, rejection after tampering, a published sample, and the errors for
 * bad input. When xmlsec1 is not on PATH, the skip in initTestCase skips every test.
 */
#include "TestPaths.h"
#include "TestPki.h"
#include "base/Error.h"
#include "dfe/CertA1.h"
#include "dfe/SignEnveloped.h"
#include "dfe/SignVerify.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using kq::dfe::Certificate;
using kq::test::TestPki;

namespace {

// Its text holds accented UTF-8 characters, so the canonical form and the digest have to cover
// multi-byte text; its infEvento Id is the same as kId.
const QByteArray kEvent =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<envEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><idLote>1</idLote>"
    "<evento versao=\"1.00\"><infEvento Id=\"ID1101103518080310245200017255001000047605169551186001\">"
    "<cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>12345678000195</CNPJ>"
    "<chNFe>35180803102452000172550010000476051695511860</chNFe><dhEvento>2026-12-16T10:00:00-03:00</dhEvento>"
    "<tpEvento>110110</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento>"
    "<detEvento versao=\"1.00\"><descEvento>Carta de Correção</descEvento>"
    "<xCorrecao>Endereço do destinatário: Rua das Acácias, 10</xCorrecao></detEvento></infEvento></evento>"
    "</envEvento>";
// Must equal the Id attribute in kEvent exactly; an Id that matches nothing makes signEnveloped
// throw, as signingFails shows.
const QString kId = QStringLiteral("ID1101103518080310245200017255001000047605169551186001");

}  // namespace

class TestSignXmlsec : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Created in initTestCase; its files live in dir_ and are removed with it.
    std::unique_ptr<TestPki> pki_;
    // Stays a default Certificate until initTestCase loads the client PFX.
    Certificate cert_;

    // The xmlsec1 program's verdict on a signed file, with the test CA as the only trusted root.
    bool xmlsecVerifies(const QByteArray& signedXml, QString* output) {
        // The same path is used on every call, and Truncate keeps a shorter document from leaving
        // bytes of an earlier one.
        const QString path = dir_.filePath(QStringLiteral("signed.xml"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        file.write(signedXml);
        file.close();
        QProcess xmlsec;
        // Merged channels put xmlsec1's error text into the output the caller prints on failure.
        xmlsec.setProcessChannelMode(QProcess::MergedChannels);
        // Without a DTD, xmlsec1 only resolves the "#ID..." reference when told that Id on
        // infEvento is an ID attribute.
        xmlsec.start(QStringLiteral("xmlsec1"),
                     {QStringLiteral("--verify"), QStringLiteral("--trusted-pem"), pki_->caCertificatePem(),
                      QStringLiteral("--id-attr:Id"), QStringLiteral("infEvento"), path});
        xmlsec.waitForFinished(30000);
        *output = QString::fromLocal8Bit(xmlsec.readAll());
        // A crash gives CrashExit, so both the exit status and an exit code of 0 are needed.
        return xmlsec.exitStatus() == QProcess::NormalExit && xmlsec.exitCode() == 0;
    }

private Q_SLOTS:
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("xmlsec1")).isEmpty())
            QSKIP("the xmlsec1 program is not installed (scripts/setup installs it)");
        pki_ = std::make_unique<TestPki>(dir_.path());
        TestPki::Client client;
        client.fileName = QStringLiteral("a1.pfx");
        client.companyName = QStringLiteral("EMPRESA TESTE");
        client.cnpj = QStringLiteral("12345678000195");
        // makeClient returns the path of the PFX it writes, opened with the password held in the
        // same Client struct.
        cert_ = Certificate::fromPkcs12File(pki_->makeClient(client), client.password);
    }

    void signatureVerifiesWithXmlsecProgram() {
        // Signed with the certificate loaded from the test PKI; xmlsec1 trusts only the test CA.
        const QByteArray signedXml = kq::dfe::signEnveloped(kEvent, kId, cert_);
        QString output;
        QVERIFY2(xmlsecVerifies(signedXml, &output), qPrintable(output));

        const auto check = kq::dfe::verifySignature(signedXml, {cert_.certificatePem()});
        QVERIFY(!check.valid);  // the A1 certificate itself is no CA
        QFile ca(pki_->caCertificatePem());
        QVERIFY(ca.open(QIODevice::ReadOnly));
        // caCertificatePem() is a file path, so its contents are read and passed as the trust
        // list.
        const auto trusted = kq::dfe::verifySignature(signedXml, {ca.readAll()});
        QVERIFY2(trusted.valid, qPrintable(trusted.problem));
        // The signer's CNPJ must be the one written into the client certificate in initTestCase.
        QCOMPARE(trusted.signedId, kId);
        QCOMPARE(trusted.signer.cnpj, QStringLiteral("12345678000195"));
    }

    // The profile of the standards, and nothing but the Signature added.
    void signatureProfile() {
        const QByteArray signedXml = kq::dfe::signEnveloped(kEvent, kId, cert_);
        // The signer must keep the declaration, add no line breaks, leave every byte before
        // </evento> unchanged, and place Signature as the last child of evento.
        QVERIFY(signedXml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        QVERIFY(!signedXml.contains('\n'));
        const qsizetype at = signedXml.indexOf("<Signature");
        // Taking the prefix up to "<Signature" and comparing it with kEvent up to "</evento>"
        // proves nothing earlier changed and the signature sits just before </evento>.
        QCOMPARE(signedXml.left(at), kEvent.left(kEvent.indexOf("</evento>")));
        QVERIFY(signedXml.mid(at).startsWith("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"));
        QVERIFY(signedXml.endsWith("</Signature></evento></envEvento>"));
        // SHA-1 digest, RSA-SHA1 signature, inclusive C14N and the enveloped transform, with the
        // reference pointing at the event Id.
        for (const char* part : {"Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"",
                                 "Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"",
                                 "Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"",
                                 "Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"",
                                 "<Reference URI=\"#ID110110", "<X509Data><X509Certificate>"})
            QVERIFY2(signedXml.contains(part), part);
        // Exactly one certificate is embedded, with no chain.
        QCOMPARE(signedXml.count("<X509Certificate>"), 1);
    }

    void tamperedSignatureRejected_data() {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        // Each row makes one edit to a signed document; xmlsec1 and verifySignature must both
        // reject the result.
        QTest::newRow("signed text changed") << QByteArray("Acácias, 10") << QByteArray("Acácias, 11");
        // A line break inside the signed element changes its canonical form, so the digest no
        // longer matches.
        QTest::newRow("line break added") << QByteArray("<tpAmb>") << QByteArray("\n<tpAmb>");
        // The reference then points at an Id no element has.
        QTest::newRow("reference moved") << QByteArray("<Reference URI=\"#ID") << QByteArray("<Reference URI=\"#XX");
    }
    void tamperedSignatureRejected() {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QByteArray signedXml = kq::dfe::signEnveloped(kEvent, kId, cert_);
        QVERIFY(signedXml.contains(from));
        signedXml.replace(from, to);
        QString output;
        QVERIFY2(!xmlsecVerifies(signedXml, &output), qPrintable(output));
        // Called with no trust list argument; the signature must be rejected whatever trust
        // applies.
        QVERIFY(!kq::dfe::verifySignature(signedXml).valid);
    }

    // A signature made by an issuer's system, as the authority registered it, checks out with ours.
    void publishedEventSignature() {
        const QString path = kq::test::sharedFile(
            QStringLiteral("fiscal/samples/events/nfe/110110-53181011028793000173550010000066701204276800-1-procEventoNfe.xml"));
        // Skipped when the shared sample file is not found.
        if (path.isEmpty()) QSKIP("the samples are not beside the project");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray published = file.readAll();
        const auto check = kq::dfe::verifySignature(published);
        QVERIFY2(check.valid, qPrintable(check.problem));
        QVERIFY(check.signedId.startsWith(QStringLiteral("ID110110")));
        QVERIFY(!check.signer.serialNumber.isEmpty());
        // Changing one value inside the signed event must break the signature.
        published.replace("<nSeqEvento>1</nSeqEvento>", "<nSeqEvento>2</nSeqEvento>");
        QVERIFY(!kq::dfe::verifySignature(published).valid);
    }

    void signingFails_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");
        // Each row pairs an input with a piece of the Portuguese message expected in the thrown
        // kq::Error.
        QTest::newRow("unknown id") << kEvent << "ID999" << "não tem elemento com Id \"ID999\"";
        // The Id is on the root element, which enveloped signing refuses.
        QTest::newRow("root signed") << QByteArray("<a Id=\"X\"/>") << "X" << "raiz do documento";
        QTest::newRow("not xml") << QByteArray("<a><b></a>") << "X" << "não é um XML bem formado";
    }
    void signingFails() {
        QFETCH(QByteArray, xml);
        QFETCH(QString, id);
        QFETCH(QString, expected);
        try {
            kq::dfe::signEnveloped(xml, id, cert_);
            // Reached only when no exception was thrown.
            QFAIL("signed");
        } catch (const kq::Error& e) {
            QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
        }
        // A default-constructed Certificate holds no key, and signing with it must throw
        // kq::Error.
        QVERIFY_THROWS_EXCEPTION(kq::Error, kq::dfe::signEnveloped(kEvent, kId, Certificate()));
    }
};

QTEST_GUILESS_MAIN(TestSignXmlsec)
#include "tst_sign_xmlsec.moc"

/*
 * Builds a throwaway certificate authority by running the openssl program in the caller's folder.
 * The constructor makes the self-signed CA. issue() turns a subject and extension list into a key,
 * a request and a certificate signed by that CA. makeServer() and makeClient() give issue() the
 * extensions for a loopback server or a client, and the client certificate is then packed into a
 * password-protected PKCS#12 file. Every step goes through run(), so issuing needs the CA key the
 * constructor wrote.
 */
#include "TestPki.h"

#include "TestFiles.h"
#include "base/Error.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace kq::test {

// The CA key is left unencrypted (-nodes) so that issue() can sign with it without a prompt, and
// the critical CA:TRUE and keyCertSign extensions let the certificate act as an issuer.
TestPki::TestPki(QString folder, QString caName) : folder_(std::move(folder)) {
    run({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
         QStringLiteral("-nodes"), QStringLiteral("-keyout"), folder_ + QStringLiteral("/ca.key"),
         QStringLiteral("-out"), caCertificatePem(), QStringLiteral("-days"), QStringLiteral("30"),
         QStringLiteral("-subj"), QStringLiteral("/C=BR/O=KQ Testes/CN=") + caName, QStringLiteral("-addext"),
         QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
         QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
}

// Returns the path without extension, and callers append .pem or .key; a second call with the same
// base name overwrites the first one's files.
QString TestPki::issue(const QString& baseName, const QString& subject, const QString& extensions,
                       int serial) const {
    const QString base = folder_ + QLatin1Char('/') + baseName;
    // The extensions go under a section named v3, which the signing step below selects with
    // -extfile and -extensions.
    if (!writeFile(base + QStringLiteral(".ext"), "[v3]\n" + extensions.toUtf8()))
        throw Error(QStringLiteral("Cannot write %1.ext").arg(base));
    run({QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"), QStringLiteral("-nodes"),
         QStringLiteral("-keyout"), base + QStringLiteral(".key"), QStringLiteral("-out"),
         base + QStringLiteral(".csr"), QStringLiteral("-utf8"), QStringLiteral("-subj"), subject});
    // The serial is fixed by the caller, not random, so certificates that must differ need
    // different serials.
    run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), base + QStringLiteral(".csr"),
         QStringLiteral("-CA"), caCertificatePem(), QStringLiteral("-CAkey"), folder_ + QStringLiteral("/ca.key"),
         QStringLiteral("-set_serial"), QString::number(serial), QStringLiteral("-days"), QStringLiteral("30"),
         QStringLiteral("-extfile"), base + QStringLiteral(".ext"), QStringLiteral("-extensions"),
         QStringLiteral("v3"), QStringLiteral("-out"), base + QStringLiteral(".pem")});
    return base;
}

TestPki::ServerFiles TestPki::makeServer(const QString& baseName) const {
    const QString base = issue(baseName, QStringLiteral("/C=BR/O=KQ Testes/CN=127.0.0.1"),
                               QStringLiteral("basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n"
                                              "extendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1,DNS:localhost\n"),
                               0x5001);
    return {base + QStringLiteral(".pem"), base + QStringLiteral(".key")};
}

QString TestPki::makeClient(const Client& client) const {
    // For "empresa.pfx" the base name is "empresa", so the .key, .csr, .ext and .pem files sit
    // beside the PKCS#12 file.
    const QString baseName = client.fileName.section(QLatin1Char('.'), 0, 0);
    QString extensions = QStringLiteral(
        "basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,nonRepudiation,keyEncipherment\n"
        "extendedKeyUsage=clientAuth,emailProtection\n");
    QString commonName = client.companyName;
    // With a CNPJ, the common name becomes "company:cnpj" and the otherName carries the same
    // digits, as an OCTET STRING or a PrintableString; without one there is no subject alternative
    // name.
    if (!client.cnpj.isEmpty()) {
        commonName += QLatin1Char(':') + client.cnpj;
        extensions += QStringLiteral("subjectAltName=otherName:2.16.76.1.3.3;%1:%2\n")
                          .arg(client.cnpjAsOctetString ? QStringLiteral("OCTETSTRING")
                                                        : QStringLiteral("PRINTABLESTRING"),
                               client.cnpj);
    }
    const QString base = issue(baseName,
                               QStringLiteral("/C=BR/O=ICP-Brasil/OU=Certificado PJ A1/CN=") + commonName,
                               extensions, client.serial);
    const QString pfx = folder_ + QLatin1Char('/') + client.fileName;
    // The password reaches openssl through KQ_PFX_PASS, which run() sets, so it stays off the
    // command line.
    QStringList args{QStringLiteral("pkcs12"), QStringLiteral("-export"), QStringLiteral("-in"),
                     base + QStringLiteral(".pem"), QStringLiteral("-inkey"), base + QStringLiteral(".key"),
                     QStringLiteral("-out"), pfx, QStringLiteral("-passout"), QStringLiteral("env:KQ_PFX_PASS")};
    if (client.legacyRc2) args << QStringLiteral("-legacy");
    run(args, client.password.toUtf8());
    return pfx;
}

void TestPki::run(const QStringList& arguments, const QByteArray& password) const {
    // stdout and stderr are merged so the exception carries openssl's whole output; a 60-second
    // timeout, a crash or a non-zero exit all throw.
    QProcess openssl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KQ_PFX_PASS"), QString::fromUtf8(password));
    openssl.setProcessEnvironment(env);
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
        throw Error(QStringLiteral("openssl %1 failed: %2")
                        .arg(arguments.value(0), QString::fromLocal8Bit(openssl.readAll())));
}

}  // namespace kq::test

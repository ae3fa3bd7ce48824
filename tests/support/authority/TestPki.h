#pragma once

#include <QString>

namespace kq::test {

// A private certifying authority for tests, made at run time with the openssl program in a folder the
// caller owns: its CA certificate, a server certificate for 127.0.0.1 and A1 client certificates as
// PKCS#12 files, like the ICP-Brasil ones (company name and CNPJ in the common name, the CNPJ also in
// the otherName 2.16.76.1.3.3).
class TestPki {
public:
    struct Client {
        QString fileName;            // "empresa.pfx"
        QString companyName;         // "EMPRESA TESTE LTDA"
        QString cnpj;                // empty: a certificate without the CNPJ otherName
        QString password = QStringLiteral("1234");
        bool legacyRc2 = false;      // encrypted with RC2-40, as old A1 files are
        bool cnpjAsOctetString = true;
        int serial = 0x1001;
    };
    struct ServerFiles {
        QString certificatePem;
        QString privateKeyPem;
    };

    // Makes the CA in `folder` (named `caName`); throws kq::Error when openssl fails.
    explicit TestPki(QString folder, QString caName = QStringLiteral("AC KQ TESTE"));

    QString caCertificatePem() const { return folder_ + QStringLiteral("/ca.pem"); }
    ServerFiles makeServer(const QString& baseName = QStringLiteral("server")) const;
    // Writes the PKCS#12 file and returns its path.
    QString makeClient(const Client& client) const;

private:
    QString issue(const QString& baseName, const QString& subject, const QString& extensions, int serial) const;
    void run(const QStringList& arguments, const QByteArray& password = {}) const;

    QString folder_;
};

}  // namespace kq::test

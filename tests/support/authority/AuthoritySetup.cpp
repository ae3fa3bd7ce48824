/*
 * Builds the usual web-service test environment: a test PKI in the given folder, one A1 client
 * certificate file issued by it, and the test authority serving with that PKI. The object owns
 * both the PKI and the authority, and it hands out client settings and endpoint tables pointing at
 * that authority.
 */
#include "AuthoritySetup.h"

#include "base/Error.h"

#include <QFile>

namespace kq::test {

AuthoritySetup::AuthoritySetup(const QString& folder, Options options) : options_(std::move(options)) {
    pki_ = std::make_unique<TestPki>(folder);
    TestPki::Client client;
    client.fileName = QStringLiteral("a1.pfx");
    client.companyName = options_.companyName;
    client.cnpj = options_.cnpj;
    client.password = options_.password;
    client.legacyRc2 = options_.legacyRc2;
    clientPfx_ = pki_->makeClient(client);
    // The authority takes its server certificate and trusted CA from the PKI, so it is made last,
    // once the PKI exists.
    authority_ = std::make_unique<TestAuthority>(*pki_, options_.schemaRoot);
}

dfe::EndpointTable AuthoritySetup::endpointTable() const {
    return dfe::EndpointTable::parse(authority_->endpointTable(), QStringLiteral("test"));
}

void AuthoritySetup::installInProgramFolder(const QString& programFolder) const {
    // The table is written under the file name the program looks for, EndpointTable::kFileName; a
    // failed open or a failed write throws kq::Error.
    const QString tablePath = programFolder + QLatin1Char('/') + QString::fromLatin1(dfe::EndpointTable::kFileName);
    QFile table(tablePath);
    if (!table.open(QIODevice::WriteOnly | QIODevice::Truncate) || table.write(authority_->endpointTable().toUtf8()) < 0)
        throw Error(QStringLiteral("Não foi possível gravar %1").arg(tablePath));
    table.close();
    const QString roots = programFolder + QStringLiteral("/dfe-ac-raiz.pem");
    // QFile::copy does not overwrite, so an old roots file is removed first.
    QFile::remove(roots);
    if (!QFile::copy(pki_->caCertificatePem(), roots))
        throw Error(QStringLiteral("Não foi possível gravar %1").arg(roots));
}

dfe::WsSettings AuthoritySetup::clientSettings(const QString& state) const {
    dfe::WsSettings s;
    s.certificateFile = clientPfx_;
    s.certificatePassword = options_.password;
    s.state = state;
    s.environment = dfe::Environment::Homologation;
    s.caBundle = pki_->caCertificatePem();
    s.timeoutMs = 10000;
    // The client skips its own schema check; the authority checks schemas only when it has a
    // schema root.
    s.validateSchema = false;
    return s;
}

}  // namespace kq::test

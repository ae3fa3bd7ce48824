#pragma once

#include "TestAuthority.h"
#include "TestPki.h"
#include "dfe/EndpointTable.h"
#include "dfe/WsSettings.h"

#include <QString>
#include <memory>

namespace kq::test {

// What most web-service tests start from: a private CA in a folder of the test's, one A1 client
// certificate of it, and the test authority serving on loopback with that CA.
class AuthoritySetup {
public:
    struct Options {
        QString companyName = QStringLiteral("EMPRESA TESTE LTDA");
        QString cnpj = QStringLiteral("12345678000195");
        QString password = QStringLiteral("1234");
        bool legacyRc2 = false;
        // The folder holding nfe/, cte/ and mdfe/ schemas; empty: the authority checks no schema.
        QString schemaRoot;
    };

    // Throws kq::Error when the CA, the certificate or the server cannot be made.
    AuthoritySetup(const QString& folder, Options options);

    TestPki& pki() { return *pki_; }
    TestAuthority& authority() { return *authority_; }
    const QString& clientPfx() const { return clientPfx_; }
    const QString& password() const { return options_.password; }
    const QString& schemaRoot() const { return options_.schemaRoot; }

    // The program's endpoint table with every address pointing at the test authority.
    dfe::EndpointTable endpointTable() const;
    // Lays the authority's addresses and the roots of its server in a program folder, as an installation
    // holds the authorities' ones.
    void installInProgramFolder(const QString& programFolder) const;
    // Client settings for the test authority: the client certificate, homologation, the test CA as the
    // trusted roots, a 10 s timeout and no schema validation.
    dfe::WsSettings clientSettings(const QString& state = QStringLiteral("SP")) const;

private:
    Options options_;
    std::unique_ptr<TestPki> pki_;
    std::unique_ptr<TestAuthority> authority_;
    QString clientPfx_;
};

}  // namespace kq::test

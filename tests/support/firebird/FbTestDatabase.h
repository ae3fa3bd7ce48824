#pragma once

#include "firebird/FbConnection.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace kq::test {

// Points the embedded engine's lock files at a folder of this test run; call before the first attach.
void usePrivateFirebirdLock();

// Fresh Firebird databases for one test: "embedded" files in a temporary folder, or "server" databases on
// the private server that scripts/test starts (KQ_FB_SERVER_HOST/PORT/PASSWORD/DIR), removed afterwards.
class FbTestDatabases {
public:
    FbTestDatabases();
    ~FbTestDatabases();

    static bool serverAvailable();
    // Creates a database with the given default character set; nothing for "server" when no server runs.
    std::optional<firebird::ConnectionSettings> create(const QString& target, const QString& defaultCharset = QStringLiteral("WIN1252"));
    // An open connection to a database made by create().
    static std::unique_ptr<firebird::FbConnection> open(firebird::ConnectionSettings settings,
                                                        firebird::Charset charset = firebird::Charset::DatabaseDefault);

private:
    QTemporaryDir folder_;
    QStringList serverFiles_;
    int count_ = 0;
};

}  // namespace kq::test

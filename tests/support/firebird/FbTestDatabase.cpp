/*
 * Creates uniquely named Firebird databases for a test, as files in a temporary folder or on an
 * external server, and opens connections to them. Server database files are deleted by path in the
 * destructor. open() only sets the character set on a copy of the settings before connecting.
 */
#include "FbTestDatabase.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace kq::test {

// The folder is a function-local static, so one folder serves the whole process until exit.
void usePrivateFirebirdLock() {
    static QTemporaryDir lockFolder;
    qputenv("FIREBIRD_LOCK", QFile::encodeName(lockFolder.path()));
}

FbTestDatabases::FbTestDatabases() = default;

FbTestDatabases::~FbTestDatabases() {
    for (const QString& file : serverFiles_) QFile::remove(file);
}

bool FbTestDatabases::serverAvailable() { return !qEnvironmentVariableIsEmpty("KQ_FB_SERVER_HOST"); }

std::optional<firebird::ConnectionSettings> FbTestDatabases::create(const QString& target, const QString& defaultCharset) {
    firebird::ConnectionSettings settings;
    // A counter and a UUID keep names apart within and across runs, e.g. "test1-<32 hex
    // digits>.fdb".
    const QString name = QStringLiteral("test%1-%2.fdb").arg(++count_).arg(QUuid::createUuid().toString(QUuid::Id128));
    if (target == QLatin1String("server")) {
        if (!serverAvailable()) return std::nullopt;
        // The server address takes the form host/port.
        settings.host = qEnvironmentVariable("KQ_FB_SERVER_HOST") + QLatin1Char('/') + qEnvironmentVariable("KQ_FB_SERVER_PORT");
        settings.password = qEnvironmentVariable("KQ_FB_SERVER_PASSWORD");
        settings.database = QDir(qEnvironmentVariable("KQ_FB_SERVER_DIR")).filePath(name);
        serverFiles_ << settings.database;
    } else {
        settings.database = QDir(folder_.path()).filePath(name);
    }
    firebird::FbConnection::createDatabase(settings, defaultCharset, false);
    return settings;
}

std::unique_ptr<firebird::FbConnection> FbTestDatabases::open(firebird::ConnectionSettings settings,
                                                              firebird::Charset charset) {
    settings.charset = charset;
    auto connection = std::make_unique<firebird::FbConnection>(settings);
    connection->open();
    return connection;
}

}  // namespace kq::test

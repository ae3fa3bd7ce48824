#pragma once

#include "sql/Connection.h"

#include <QString>
#include <memory>

namespace kq::firebird {

namespace detail {
struct Session;
}

// The character set a connection speaks. DatabaseDefault takes the database's own; None sends and reads
// bytes unconverted by the engine, which the suite's programs wrote as Windows-1252.
enum class Charset { DatabaseDefault, None, Win1252, Utf8 };

// "" or "DEFAULT" -> DatabaseDefault, "NONE", "WIN1252" (also "1252", "CP1252", "windows-1252"), "UTF8"
// ("UTF-8"); case ignored. Throws kq::Error naming any other text.
Charset charsetFromName(const QString& name);
QString charsetName(Charset charset);  // "DEFAULT", "NONE", "WIN1252", "UTF8"

struct ConnectionSettings {
    QString host;      // empty: the embedded engine on a local file; otherwise "host" or "host/port"
    QString database;  // the file path; through a server, the path as the server sees it
    QString user = QStringLiteral("SYSDBA");
    QString password;  // used only through a server; never shown
    Charset charset = Charset::DatabaseDefault;
};

// "path" (embedded) or "host[/port]:path" (a server). A drive letter ("C:\KQ\NFCE.FDB") is a path, not a
// host. User, password and character set keep their defaults.
ConnectionSettings parseTarget(const QString& target);

// A Firebird database through the client library. Each statement commits on its own unless
// beginTransaction() opened a transaction. An auto-commit SELECT's rows are read as the caller walks them,
// from a read-only snapshot taken when it ran; every other statement's rows are read before query() returns.
class FbConnection : public sql::Connection {
public:
    explicit FbConnection(ConnectionSettings settings);
    ~FbConnection() override;
    FbConnection(const FbConnection&) = delete;
    FbConnection& operator=(const FbConnection&) = delete;

    // Creates the database file (it must not exist) with the given default character set ("WIN1252",
    // "NONE", "UTF8", ...), SQL dialect 3, and leaves it closed. Without forced writes the engine leaves
    // flushing to the system: much faster, and fit only for databases that may be lost (tests).
    static void createDatabase(const ConnectionSettings& settings, const QString& defaultCharset,
                               bool forcedWrites = true);

    const ConnectionSettings& settings() const { return settings_; }
    // The character set in use once open (DatabaseDefault resolved).
    Charset activeCharset() const;
    // The database's own default character set as the engine names it ("WIN1252", "NONE", ...).
    QString databaseCharset();

private:
    void openSession() override;
    void closeSession() override;
    bool sessionOpen() const override;
    QString target() const override;
    std::unique_ptr<sql::ResultSet> runQuery(const QString& sql, const sql::Params& params,
                                             sql::ParamStyle style) override;
    std::int64_t runCommand(const QString& sql, const sql::Params& params, sql::ParamStyle style) override;
    void beginEngineTransaction() override;
    void commitEngineTransaction() override;
    void rollbackEngineTransaction() override;
    bool engineTransactionOpen() const override;
    QList<sql::Column> readTableFields(const QString& table) override;

    void attach(Charset charset);

    ConnectionSettings settings_;
    std::unique_ptr<detail::Session> session_;
};

}  // namespace kq::firebird

#pragma once

#include "app/ConnectionSlot.h"

#include <QString>
#include <functional>
#include <memory>

namespace kq::settings {
class IniFile;
}

namespace kq::app {

inline const QString kStatusOk = QStringLiteral("OK");
inline const QString kStatusError = QStringLiteral("ERRO");

// Builds the engine behind a connection: a folder of DBF tables, or a Firebird database on a host ("" for
// the embedded engine on a local file).
struct ConnectionFactory {
    std::function<std::unique_ptr<sql::Connection>(const QString& folder)> dbf;
    std::function<std::unique_ptr<sql::Connection>(const QString& host, const QString& database)> firebird;

    // The real engines, with the Firebird user, password and character set and the DBF code page read from
    // `settings` each time a connection is built.
    static ConnectionFactory engines(const settings::IniFile& settings);
};

// The main window's three connections, which the tools borrow and never close, and the state of the last
// attempt to open the DBF and Firebird ones.
class SharedConnections {
public:
    explicit SharedConnections(ConnectionFactory factory);

    sql::Connection& adConexao() { return dbf_; }
    sql::Connection& adConexTemp() { return temp_; }
    sql::Connection& conexFDB() { return fdb_; }

    const QString& statusDBF() const { return statusDBF_; }
    const QString& statusFDB() const { return statusFDB_; }
    // What the last successful open of a shared connection had to tell the user; empty for nothing.
    const QString& openNotice() const { return openNotice_; }

    // Close, point at the folder or database, open. Return false and set the state "ERRO" on any error.
    bool openDbf(const QString& folder);
    bool openFdb(const QString& host, const QString& database);
    // Tray: close the DBF connection (its state stays), and reopen it on the folder it was last given.
    void closeDbf();
    bool reopenDbf();
    // Points the temporary DBF connection at a folder and opens it; throws kq::Error when that fails.
    void pointTemp(const QString& folder);

private:
    bool attempt(ConnectionSlot& slot, const std::function<std::unique_ptr<sql::Connection>()>& build,
                 QString& status);

    ConnectionFactory factory_;
    ConnectionSlot dbf_{QStringLiteral("DBF")};
    ConnectionSlot temp_{QStringLiteral("DBF temporária")};
    ConnectionSlot fdb_{QStringLiteral("FDB")};
    QString statusDBF_;
    QString statusFDB_;
    QString openNotice_;
};

}  // namespace kq::app

#pragma once

#include "base/Error.h"
#include "sql/Connection.h"

#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kq::settings {
class IniFile;
}

// What the three migrations share: their messages, how they open their own connections, how they tell their
// front end (a window or kqcli) about each record, and how they write a row.
namespace kq::migration {

inline const QString kDbfConnectionError = QStringLiteral("DBF - ERRO DE CONEXÃO");
inline const QString kFdbConnectionError = QStringLiteral("FDB - ERRO DE CONEXÃO");
inline const QString kImportDone = QStringLiteral("IMPORTAÇÃO FINALIZADA");

// A connection of a migration that could not be opened; the message is the one the user reads.
class ConnectionFailure : public Error {
public:
    ConnectionFailure(const QString& message, const QString& cause) : Error(message), cause_(cause) {}
    // The engine's own reason, for the command line.
    const QString& cause() const { return cause_; }

private:
    QString cause_;
};

// An error that stops a run with a message complete in itself: what it changed is undone, and the message is
// shown as it is.
class RunStopped : public Error {
public:
    using Error::Error;
};

// What a run tells as it goes: a line for each record written, the message of each record refused (the run
// goes on), and a call between records that keeps a window painted. Any of them may be left empty.
struct MigrationEvents {
    std::function<void(const QString&)> written;
    std::function<void(const QString&)> refused;
    std::function<void()> pump;

    void wrote(const QString& line) const;
    void refuse(const QString& message) const;
    void step() const;
};

// A folder of DBF tables with the code page of the program settings; throws ConnectionFailure
// (kDbfConnectionError) when it cannot be opened.
std::unique_ptr<sql::Connection> openDbfFolder(const QString& folder, const settings::IniFile& ini,
                                               const QString& failureMessage = kDbfConnectionError);

// The Firebird database `file` on server `host` at port 3050 (an empty host: the embedded engine on a local
// file), with the user and password of the program settings; throws ConnectionFailure (kFdbConnectionError).
std::unique_ptr<sql::Connection> openFirebirdDatabase(const QString& host, const QString& file,
                                                      const settings::IniFile& ini);

// The suite's product code: the number right-aligned with blanks in 13 characters (42 -> 11 blanks and "42").
QString productCode(qint64 number);

// A row to insert: column names with their values, in the statement's order.
using RowValues = std::vector<std::pair<QString, sql::Value>>;

// Inserts `row` into `table` with every value as a parameter.
void insertRow(sql::Connection& connection, const QString& table, const RowValues& row);

// Adds `columns`, each with `value`, to `row`.
void addAll(RowValues& row, const QStringList& columns, const sql::Value& value);

// The first `count` characters of `text` from `from` (0-based); empty past its end.
QString piece(const QString& text, int from, int count);

}  // namespace kq::migration

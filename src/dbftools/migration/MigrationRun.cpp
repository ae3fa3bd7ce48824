/*
 * Shared helpers for the migrations. The event forwarders call each callback only when it is set.
 * The two openers build a connection from the ini settings, open it, and rewrap any kq::Error as a
 * ConnectionFailure. That failure carries the user's message and keeps the engine's message as its
 * cause. insertRow turns an ordered list of column/value pairs into one parameterised INSERT.
 */
#include "dbftools/migration/MigrationRun.h"

#include "base/CodePadding.h"
#include "dbf/FolderConnection.h"
#include "firebird/FbConnection.h"
#include "settings/AppSettings.h"
#include "settings/IniFile.h"

#include <QStringList>

namespace kq::migration {

// Each forwarder checks its std::function first, so a front end may leave any of the three
// callbacks empty and the run still calls all three freely.
void MigrationEvents::wrote(const QString& line) const {
    if (written) written(line);
}

void MigrationEvents::refuse(const QString& message) const {
    if (refused) refused(message);
}

void MigrationEvents::step() const {
    if (pump) pump();
}

std::unique_ptr<sql::Connection> openDbfFolder(const QString& folder, const settings::IniFile& ini,
                                               const QString& failureMessage) {
    try {
        dbf::FolderOptions options;
        // The code page is read from the DBF section of the ini, with kDefaultDbfCodePage passed
        // as the fallback.
        options.codePage = ini.readString(settings::app::kDbfSection, settings::app::kDbfCodePageKey,
                                          settings::app::kDefaultDbfCodePage);
        auto connection = std::make_unique<dbf::FolderConnection>(dbf::FolderConnection::connectionString(folder), options);
        // open() is inside the try, so an Error from the constructor or from opening becomes the
        // same ConnectionFailure with `failureMessage`.
        connection->open();
        return connection;
    } catch (const Error& e) {
        throw ConnectionFailure(failureMessage, e.message());
    }
}

std::unique_ptr<sql::Connection> openFirebirdDatabase(const QString& host, const QString& file,
                                                      const settings::IniFile& ini) {
    try {
        firebird::ConnectionSettings target;
        // A host that is blank after trimming leaves host and password unset, so only database and
        // user are filled in. With a host, " srv " becomes "srv/3050".
        if (!host.trimmed().isEmpty()) {
            target.host = host.trimmed() + QStringLiteral("/3050");
            target.password = settings::app::firebirdPassword(ini);
        }
        target.database = file.trimmed();
        target.user = settings::app::firebirdUser(ini);
        auto connection = std::make_unique<firebird::FbConnection>(target);
        connection->open();
        return connection;
    } catch (const Error& e) {
        throw ConnectionFailure(kFdbConnectionError, e.message());
    }
}

QString productCode(qint64 number) {
    const QString digits = QString::number(number);
    return text::fGeraEspacoCodigo(digits, 13, QStringLiteral(" ")) + digits;
}

void insertRow(sql::Connection& connection, const QString& table, const RowValues& row) {
    QStringList columns;
    QStringList names;
    sql::Params params;
    // Each column goes both into the column list and as a ":name" placeholder. The row {CODIGO,
    // X}, {NOME, Y} gives "INSERT INTO t (CODIGO, NOME) VALUES (:CODIGO, :NOME)", with the values
    // sent only as parameters and the names put into the SQL text as they are.
    for (const auto& [column, value] : row) {
        columns << column;
        names << u':' + column;
        params.set(column, value);
    }
    connection.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(table, columns.join(QStringLiteral(", ")), names.join(QStringLiteral(", "))),
                       params);
}

void addAll(RowValues& row, const QStringList& columns, const sql::Value& value) {
    for (const QString& column : columns) row.emplace_back(column, value);
}

QString piece(const QString& text, int from, int count) {
    // A `from` at or past the end gives an empty string, and a `count` running past the end gives
    // the rest: piece("ABC", 1, 80) -> "BC", piece("ABC", 3, 80) -> "".
    return from >= text.size() ? QString() : text.mid(from, count);
}

}  // namespace kq::migration

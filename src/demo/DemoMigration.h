#pragma once

#include <QString>
#include <QStringList>

namespace kq::sql {
class Connection;
}

// The databases of the other systems the migration windows exchange data with: an HX database to migrate
// from and QUENVEL databases to export to.
namespace kq::demo {

// The HX tables the migration reads: item, pessoa, ENDERECOPESSOA, MUNICIPIO.
void createHxTables(sql::Connection& db);
// The QUENVEL tables the export writes: the code sequences c000000, the products c000025, the customers c000007.
void createQuenvelTables(sql::Connection& db);

// <driveRoot>/KQ/MIGRA/HX.FDB, QUENVEL.FDB and QUENVEL_SEM_SEQUENCIA.FDB (its customer sequence row left out).
QString hxDatabaseFile(const QString& driveRoot);
QString quenvelDatabaseFile(const QString& driveRoot);
QString quenvelWithoutSequenceFile(const QString& driveRoot);

// Creates the three databases that are missing (all of them when `keepExisting` is false: an existing one is
// then replaced); answers a line for each.
QStringList writeMigrationDatabases(const QString& driveRoot, bool keepExisting);

}  // namespace kq::demo

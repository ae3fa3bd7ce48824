/*
 * Copies a DBF table's rows into its .ATU update table. The name is validated, and the update
 * table's field list is read from its file header. Each target field is matched by name to a
 * source column. Every source row, in rowid order, is then converted field by field and inserted
 * within one transaction. A missing file, a missing field or a value that does not convert throws
 * before the commit.
 */
#include "maintenance/TableCopy.h"

#include "base/Error.h"
#include "dbf/DbfTable.h"
#include "sql/Connection.h"
#include "maintenance/CopyValue.h"
#include "maintenance/TableNames.h"

#include <QDir>

namespace kq::maintenance {
namespace {

// The fields of the update table as its header declares them.
QList<TargetField> updateTableFields(const sql::Connection& connection, const QString& table) {
    const QString folder = dbfFolder(connection);
    const QString fileName = table + QStringLiteral(".ATU");
    // The folder is listed so the .ATU file matches case-insensitively, whatever its spelling on
    // disk.
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
        if (file.fileName().compare(fileName, Qt::CaseInsensitive) != 0) continue;
        // The file is opened only for its declared structure; no rows are read from it.
        dbf::DbfTable header(file.absoluteFilePath(), fileName, {});
        QList<TargetField> fields;
        for (const dbf::Field& f : header.structure().fields) fields.append({f.name, f.type, f.length, f.decimals});
        return fields;
    }
    throw Error(QStringLiteral("TABELA DE ATUALIZAÇÃO %1 NÃO ENCONTRADA NA PASTA %2; NADA FOI COPIADO")
                    .arg(fileName, folder));
}

struct Plan {
    QList<TargetField> fields;
    QList<int> sourceColumn;  // per field, its column in the source rows
    QString insert;
};

Plan copyPlan(const QList<TargetField>& fields, const QList<sql::Column>& source, const QString& table) {
    Plan plan{fields, {}, {}};
    QStringList names, markers;
    for (int i = 0; i < fields.size(); ++i) {
        int column = -1;
        // The first column matching case-insensitively is taken. Source columns no target field
        // names are ignored.
        for (int c = 0; c < source.size() && column < 0; ++c)
            if (source[c].name.compare(fields[i].name, Qt::CaseInsensitive) == 0) column = c;
        if (column < 0)
            throw Error(QStringLiteral("A TABELA %1 NÃO TEM O CAMPO %2 DA TABELA %1.ATU; NADA FOI COPIADO")
                            .arg(table, fields[i].name));
        plan.sourceColumn << column;
        names << fields[i].name;
        // Markers are numbered by field position, so rowParams binds P0, P1, … in the same order.
        markers << QStringLiteral(":P%1").arg(i);
    }
    // Fields A and B of table PROD give "INSERT INTO PROD.ATU (A,B) VALUES (:P0,:P1)".
    plan.insert = QStringLiteral("INSERT INTO %1.ATU (%2) VALUES (%3)").arg(table, names.join(u','), markers.join(u','));
    return plan;
}

sql::Params rowParams(const Plan& plan, const sql::Row& row, const QString& table, std::int64_t record) {
    sql::Params params;
    for (int i = 0; i < plan.fields.size(); ++i) {
        QString why;
        // An empty result carries the reason in `why`, and the error names table, field and
        // record.
        const auto value = copiedValue(row[size_t(plan.sourceColumn[i])], plan.fields[i], &why);
        if (!value)
            throw Error(QStringLiteral("TABELA %1, CAMPO %2, REGISTRO %3: %4. NADA FOI COPIADO.")
                            .arg(table, plan.fields[i].name)
                            .arg(record)
                            .arg(why));
        params.set(QStringLiteral("P%1").arg(i), *value);
    }
    return params;
}

int sourceRowCount(sql::Connection& connection, const QString& table) {
    auto result = connection.query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table), {});
    sql::Row row;
    return result->fetch(row) ? int(row[0].toInt()) : 0;
}

}  // namespace

RunCounts copyIntoUpdateTable(sql::Connection& connection, const QString& typed, const Progress& progress) {
    // The name was checked as a plain table name of the folder before it reaches a statement.
    const QString table = requireFolderTable(connection, typed);
    const QList<TargetField> fields = updateTableFields(connection, table);
    RunCounts counts;
    sql::Transaction transaction(connection);
    // The total comes from a separate count and serves only the progress reports.
    const int total = sourceRowCount(connection, table);
    report(progress, 0, total);
    // rowid comes first, so a failing row can be named by its record number.
    auto rows = connection.query(QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid").arg(table), {});
    QList<sql::Column> source = rows->columns();
    // Dropping the rowid column makes the source indices match the data columns copyPlan maps.
    source.removeFirst();
    const Plan plan = copyPlan(fields, source, table);
    sql::Row row;
    while (rows->fetch(row)) {
        const std::int64_t record = row[0].toInt();
        // The row loses its rowid for the same reason, keeping its positions aligned with
        // `source`.
        row.erase(row.begin());
        counts.written += int(connection.execute(plan.insert, rowParams(plan, row, table, record)));
        report(progress, ++counts.read, total);
    }
    transaction.commit();
    return counts;
}

}  // namespace kq::maintenance

/*
 * Helpers for DBF folder connections: one finds the folder a connection describes, and one accepts
 * a typed table name only if it is a plain identifier naming a .dbf file in that folder.
 */
#include "maintenance/TableNames.h"

#include "base/Error.h"
#include "sql/Connection.h"

#include <QDir>
#include <QRegularExpression>

namespace kq::maintenance {

QString dbfFolder(const sql::Connection& connection) {
    const QString folder = connection.description();
    if (!QFileInfo(folder).isDir())
        throw Error(QStringLiteral("A CONEXÃO %1 NÃO É UMA PASTA DE TABELAS DBF").arg(folder));
    return folder;
}

QString requireFolderTable(const sql::Connection& connection, const QString& typed) {
    // "PROD" and "_T1" pass; "..\PROD", "PROD.dbf" and "1PROD" fail.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QString name = typed.trimmed();
    // The message quotes the text as typed, untrimmed.
    if (!plain.match(name).hasMatch())
        throw Error(QStringLiteral("NOME DE TABELA INVÁLIDO: \"%1\". INFORME SÓ O NOME DA TABELA, SEM CAMINHO, "
                                   "EXTENSÃO OU ASPAS.")
                        .arg(typed));
    const QString folder = dbfFolder(connection);
    const QString fileName = name + QStringLiteral(".dbf");
    // The file name matches case-insensitively. The answer is the trimmed typed name, not the
    // file's own spelling.
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
        if (file.fileName().compare(fileName, Qt::CaseInsensitive) == 0) return name;
    throw Error(QStringLiteral("TABELA %1 NÃO ENCONTRADA NA PASTA %2").arg(name, folder));
}

}  // namespace kq::maintenance

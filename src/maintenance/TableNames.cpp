#include "maintenance/TableNames.h"

#include "base/Error.h"
#include "dbf/FolderConnection.h"

#include <QRegularExpression>

namespace kq::maintenance {

QString requireFolderTable(dbf::FolderConnection& connection, const QString& typed) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QString name = typed.trimmed();
    if (!plain.match(name).hasMatch())
        throw Error(QStringLiteral("NOME DE TABELA INVÁLIDO: \"%1\". INFORME SÓ O NOME DA TABELA, SEM CAMINHO, "
                                   "EXTENSÃO OU ASPAS.")
                        .arg(typed));
    for (const QString& table : connection.tableNames())
        if (table.compare(name, Qt::CaseInsensitive) == 0) return name;
    throw Error(QStringLiteral("TABELA %1 NÃO ENCONTRADA NA PASTA %2").arg(name, connection.folder()));
}

}  // namespace kq::maintenance

#pragma once

#include "maintenance/RunCounts.h"

namespace kq::sql {
class Connection;
}

namespace kq::maintenance {

// "AJ. SEQUENCIA": walks the table `walked` (a plain table name of the connection's folder) in file order,
// numbering its rows from 1, and sets "codin" of every "arq_inv" row with the walked row's "disc" to the
// number as text; a "disc" met again takes the later number. One transaction: a failure changes nothing.
// `read` counts the walked rows, `written` the "arq_inv" rows updated (a row again for each number it took).
RunCounts adjustInventorySequence(sql::Connection& connection, const QString& walked,
                                  const Progress& progress = {});

inline const QString kInventoryNoFile = QStringLiteral("Informe nome do Arquivo");
inline const QString kInventoryDone = QStringLiteral("ATUALIZADO COM SUCESSO!");
inline const QString kInventoryErrorPrefix = QStringLiteral("Erro.: ");

}  // namespace kq::maintenance

#pragma once

#include "maintenance/RunCounts.h"

namespace kq::sql {
class Connection;
}

namespace kq::maintenance {

// "VERIF. PRODUTOS DUP.": for each product code of "ITENS", keeps only the rows with the latest "DTCOM" and,
// among them, those with the "CGC" of the first one; the others are deleted (marked, as DBF deletes are).
// One transaction: a failure deletes nothing. `read` counts the product rows read, `written` the rows deleted.
RunCounts removeDuplicateProducts(sql::Connection& connection, const Progress& progress = {});

inline const QString kDuplicatesDone =
    QStringLiteral("EXCLUIDO PRODUTOS DUPLICADOS COM SUCESSO\rFAVOR FECHAR ESTE PROGRAMA E ORGANIZAR TABELAS");

}  // namespace kq::maintenance

#pragma once

#include <QString>
#include <optional>

namespace kq::sql {
class Connection;
}

namespace kq::maintenance {

// A product code as "itens" keeps it: trimmed and right-aligned with leading blanks in 13 characters; a code of
// 13 characters or more stays as it is.
QString productCodeForm(const QString& typed);

// What the product complement editor shows of one product.
struct ProductActive {
    QString description;  // trimmed
    QString active;       // "S" where the table holds none
};

// The product of "itens" with code `code` (in its product code form); nothing when there is none, or more
// than one.
std::optional<ProductActive> findProductActive(sql::Connection& connection, const QString& code);

// Whether `flag` may stand in "ATIVO": empty, "S" or "N".
bool isActiveFlag(const QString& flag);

// Sets "ativo" of the "itens" rows with code `code` (in its product code form) to `flag`, which must be "S" or
// "N"; answers the rows changed.
int setProductActive(sql::Connection& connection, const QString& code, const QString& flag);

// Sets "ativo" of every "itens" row to "S" (`active`) or "N"; one statement. Answers the rows changed.
int setAllProductsActive(sql::Connection& connection, bool active);

inline const QString kProductNotFound = QStringLiteral("PRODUTO NÃO CADASTRADO");
inline const QString kActiveFlagInvalid = QStringLiteral("VALOR INALIDO\rDEVE SER S OU N");
inline const QString kActivateAllQuestion = QStringLiteral("DESEJA REALMENTE ATIVAR TODOS PRODUTOS");
inline const QString kDeactivateAllQuestion = QStringLiteral("DESEJA REALMENTE DESATIVAR TODOS PRODUTOS");

}  // namespace kq::maintenance

/*
 * Reads and sets the ATIVO flag of products in "itens". Single products are looked up by their
 * code in the stored padded form; a bulk update sets the flag of every row in one statement.
 */
#include "maintenance/ProductComplement.h"

#include "base/CodePadding.h"
#include "base/Error.h"
#include "sql/Connection.h"

namespace kq::maintenance {
namespace {

constexpr int kCodeWidth = 13;

sql::Params codeParam(const QString& code) {
    sql::Params params;
    params.set(QStringLiteral("CODIG"), productCodeForm(code));
    return params;
}

}  // namespace

QString productCodeForm(const QString& typed) {
    const QString code = typed.trimmed();
    // The padding goes in front: "123" becomes ten blanks followed by "123".
    return text::fGeraEspacoCodigo(code, kCodeWidth, QStringLiteral(" ")) + code;
}

std::optional<ProductActive> findProductActive(sql::Connection& connection, const QString& code) {
    auto rows = connection.query(QStringLiteral("SELECT DESCR, ATIVO FROM itens WHERE codig = :CODIG"), codeParam(code));
    sql::Row row;
    if (!rows->fetch(row)) return std::nullopt;
    const QString active = row[1].toText().trimmed();
    // A blank ATIVO is shown as "S".
    ProductActive found{row[0].toText().trimmed(), active.isEmpty() ? QStringLiteral("S") : active};
    // A second matching row makes the answer empty, the same as no product at all.
    if (rows->fetch(row)) return std::nullopt;
    return found;
}

bool isActiveFlag(const QString& flag) {
    // Empty passes this check because the field may hold it. setProductActive still refuses empty
    // before writing.
    return flag.isEmpty() || flag == u'S' || flag == u'N';
}

int setProductActive(sql::Connection& connection, const QString& code, const QString& flag) {
    // The flag is also checked here: a click on "GRAVAR" may come before the field's own check.
    if (flag.isEmpty() || !isActiveFlag(flag)) throw Error(kActiveFlagInvalid);
    sql::Params params = codeParam(code);
    params.set(QStringLiteral("ATIVO"), flag);
    // When no product has the code, nothing changes and 0 is answered.
    return int(connection.execute(QStringLiteral("UPDATE itens SET ativo = :ATIVO WHERE codig = :CODIG"), params));
}

int setAllProductsActive(sql::Connection& connection, bool active) {
    sql::Params params;
    params.set(QStringLiteral("ATIVO"), active ? QStringLiteral("S") : QStringLiteral("N"));
    // There is no WHERE clause: every row of "itens" is updated.
    return int(connection.execute(QStringLiteral("UPDATE itens SET ativo = :ATIVO"), params));
}

}  // namespace kq::maintenance

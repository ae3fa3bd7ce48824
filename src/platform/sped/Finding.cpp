#include "sped/Finding.h"

namespace kq::sped {

QString Finding::toString() const {
    QStringList where;
    where.append(line > 0 ? QStringLiteral("Linha %1").arg(line) : QStringLiteral("Arquivo"));
    if (!reg.isEmpty()) where.append(QStringLiteral("registro %1").arg(reg));
    if (!field.isEmpty()) where.append(QStringLiteral("campo %1").arg(field));
    return where.join(QStringLiteral(", ")) + QStringLiteral(": ") + text;
}

}  // namespace kq::sped

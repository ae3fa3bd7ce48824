/*
 * Maps each DocKind to its fixed name and back; the reverse lookup tries the four kinds in turn,
 * so a name maps back to the kind it came from.
 */
#include "dfe/WsTypes.h"

#include "base/Error.h"

namespace kq::dfe {

QString docKindName(DocKind kind) {
    switch (kind) {
    case DocKind::NFe: return QStringLiteral("NFe");
    case DocKind::NFCe: return QStringLiteral("NFCe");
    case DocKind::CTe: return QStringLiteral("CTe");
    case DocKind::MDFe: return QStringLiteral("MDFe");
    }
    // Reached only for a value outside the four enumerators, which yields empty text.
    return {};
}

DocKind docKindFromName(const QString& name) {
    for (DocKind kind : {DocKind::NFe, DocKind::NFCe, DocKind::CTe, DocKind::MDFe}) {
        if (name.compare(docKindName(kind), Qt::CaseInsensitive) == 0) return kind;
    }
    throw Error(QStringLiteral("Tipo de documento fiscal desconhecido \"%1\": use NFe, NFCe, CTe ou MDFe.").arg(name));
}

}  // namespace kq::dfe

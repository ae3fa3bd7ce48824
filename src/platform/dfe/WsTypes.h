#pragma once

#include <QString>

namespace kq::dfe {

// The electronic fiscal documents whose web services the toolbox calls.
enum class DocKind { NFe, NFCe, CTe, MDFe };

// The authority's environment, with the codes the documents carry in tpAmb.
enum class Environment { Production = 1, Homologation = 2 };

// "NFe", "NFCe", "CTe", "MDFe": the names the endpoint table uses.
QString docKindName(DocKind kind);
// Accepts the names above without regard to case; throws kq::Error for any other text.
DocKind docKindFromName(const QString& name);

}  // namespace kq::dfe

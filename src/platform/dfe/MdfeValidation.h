#pragma once

#include "dfe/MdfeBuilder.h"

#include <QString>

namespace kq::dfe {

// Checks a built manifest (signed or not) against the published schemas of the folder: the manifest
// against mdfe_v3.00.xsd and its road modal, which that schema lets through unchecked, against
// mdfeModalRodoviario_v3.00.xsd. Throws kq::Error naming the first field at fault, its path and the
// schema's complaint; returns quietly when both are valid.
void validateMdfe(const QString& schemaFolder, const MdfeDocument& document, const QByteArray& xml);

}  // namespace kq::dfe

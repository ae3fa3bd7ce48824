#pragma once

#include "reports/DamdfePrint.h"

#include <QByteArray>
#include <QString>

namespace kq::fiscal {

// What the DAMDFE prints, read from an authorised manifest (mdfeProc with its protocol). Throws kq::Error
// with a message in Portuguese when the text is not an MDF-e.
reports::DamdfeData damdfeData(const QByteArray& mdfeProc, const QString& logoFile = {});

}  // namespace kq::fiscal

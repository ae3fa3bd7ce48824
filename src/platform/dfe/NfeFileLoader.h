#pragma once

#include "dfe/NfeDocument.h"

#include <QString>

namespace kq::dfe {

// Loads one NF-e/NFC-e file: a file in the NF-e TXT layout is read as such, any other as NF-e XML.
// Throws kq::Error naming the file when it cannot be read or is neither.
NfeFile loadNfeFile(const QString& path);

}  // namespace kq::dfe

#pragma once

#include "sped/Finding.h"

#include <QList>
#include <QString>

class QIODevice;

namespace kq::sped {

// Checks an EFD-Contribuições file against the layout of the registers this program writes and the rules of
// the file as a whole: framing and line ends, field count, type, size, decimals, required fields and dates
// of every known register, COD_VER for the period, the hierarchy of the registers, the blocks and every count
// of block 9. Registers this program does not write are checked only for framing, order and counts. The file
// is read through a fixed buffer.
// At most `limit` findings are listed; a last one counts the others.
inline constexpr qsizetype kFindingLimit = 1000;
QList<Finding> validateContrib(QIODevice& file, qsizetype limit = kFindingLimit);
// Throws kq::Error when the file cannot be opened.
QList<Finding> validateContribFile(const QString& path, qsizetype limit = kFindingLimit);

}  // namespace kq::sped

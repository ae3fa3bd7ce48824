#pragma once

#include "taxpayroll/BemRow.h"

#include <QByteArray>
#include <QString>

// The employer's file of the emergency-benefit portal, "LAYOUT_BEM.CSV".
namespace kq::taxpayroll::bem {

inline const QString kLayoutFileName = QStringLiteral("LAYOUT_BEM.CSV");

// The header of 22 quoted headings, then one line per selected row in table order; values trimmed and
// quoted, ";" between them, dates dd/mm/yyyy, salaries without their "." and ","; CR LF after the header and
// after every record but the last; Windows-1252. Throws kq::Error for a character the code page cannot hold.
QByteArray layoutFile(const QList<BemRow>& rows);

// Writes the file whole or not at all; throws kq::Error naming it when it cannot be written.
void writeLayoutFile(const QList<BemRow>& rows, const QString& path);

}  // namespace kq::taxpayroll::bem

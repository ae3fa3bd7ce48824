/*
 * Strips the trailing separators from a typed folder and checks it through its local path, which
 * must name an existing folder.
 */
#include "xml/XmlFolder.h"

#include "base/Error.h"
#include "base/PathMap.h"

#include <QFileInfo>

namespace kq::xml {

QString withoutTrailingSeparators(QString typed) {
    while (typed.size() > 1 && (typed.endsWith(QLatin1Char('\\')) || typed.endsWith(QLatin1Char('/')))) typed.chop(1);
    return typed;
}

QString requireFolder(const QString& typed, const QString& missing, const QString& shown) {
    // An empty text is refused without asking for a local path.
    const QString local = typed.isEmpty() ? QString() : kq::paths::toLocal(typed);
    if (local.isEmpty() || !QFileInfo(local).isDir()) throw Error(QStringLiteral("%1: %2").arg(missing, shown));
    return local;
}

}  // namespace kq::xml

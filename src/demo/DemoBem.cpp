/*
 * Copies the demo's empty benefit work table from KQ under the drive root into the settings file's
 * folder.
 */
#include "demo/DemoBem.h"

#include "base/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kq::demo {

void copyBemWorkTable(const QString& driveRoot, const QString& settingsFile) {
    if (settingsFile.isEmpty()) return;
    const QString name = QStringLiteral("bem_lancamentos.dbf");
    const QString programFolder = QFileInfo(settingsFile).absolutePath();
    const QString target = QDir(programFolder).filePath(name);
    // QFile::copy never overwrites, so an existing table would make it fail; returning here keeps
    // that table.
    if (QFileInfo::exists(target)) return;
    QDir().mkpath(programFolder);
    const QString source = QDir(driveRoot).filePath(QStringLiteral("KQ/") + name);
    if (!QFile::copy(source, target)) throw Error(QStringLiteral("não foi possível copiar %1 para %2").arg(source, target));
}

}  // namespace kq::demo

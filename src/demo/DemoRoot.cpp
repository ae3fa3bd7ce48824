#include "demo/DemoRoot.h"

#include "base/Error.h"
#include "demo/DemoBem.h"
#include "demo/DemoDbf.h"
#include "demo/DemoFirebird.h"
#include "demo/DemoNfceFiles.h"
#include "demo/DemoSped.h"
#include "settings/AppSettings.h"
#include "settings/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace kq::demo {

void writeDemoSettings(const QString& settingsFile, const QString& driveRoot) {
    using namespace settings::app;
    settings::IniFile ini(settingsFile);
    ini.writeString(kDriveSection, QStringLiteral("C"), QDir(driveRoot).absolutePath());
    ini.writeString(kDbfSection, kPathKey, kDefaultDbfFolder);
    ini.writeString(kFdbSection, kPathKey, kDefaultFdbDatabase);
    ini.writeString(kFdbSection, kHostKey, QString());  // the embedded engine
}

QStringList buildDemoRoot(const QString& driveRoot, const DemoOptions& options) {
    if (!QDir().mkpath(driveRoot)) throw Error(QStringLiteral("não foi possível criar a pasta %1").arg(driveRoot));
    QStringList report;

    writeDbfTables(driveRoot);
    report << QStringLiteral("DBF tables: %1").arg(QDir(driveRoot).filePath(QStringLiteral("KQ")));
    writeDemoSped(driveRoot, options.settingsFile);
    copyBemWorkTable(driveRoot, options.settingsFile);

    const QString database = nfceDatabaseFile(driveRoot);
    if (QFileInfo::exists(database) && options.ifMissing) {
        report << QStringLiteral("kept %1").arg(database);
    } else {
        writeNfceDatabase(database);
        report << QStringLiteral("created %1").arg(database);
    }

    const QString xmlFolder = demoNfceFolder(driveRoot);
    if (QFileInfo::exists(xmlFolder) && options.ifMissing) {
        report << QStringLiteral("kept %1").arg(xmlFolder);
    } else {
        writeDemoNfceFiles(xmlFolder, kDemoNfceFiles);
        report << QStringLiteral("NFC-e files: %1").arg(xmlFolder);
    }

    if (!options.settingsFile.isEmpty()) {
        if (QFileInfo::exists(options.settingsFile) && options.ifMissing) {
            report << QStringLiteral("kept %1").arg(options.settingsFile);
        } else {
            writeDemoSettings(options.settingsFile, driveRoot);
            report << QStringLiteral("wrote %1").arg(options.settingsFile);
        }
    }
    return report;
}

}  // namespace kq::demo
